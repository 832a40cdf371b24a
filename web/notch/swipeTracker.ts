import { PHASE, SWIPE } from "./notchShapes";
import type { NotchScroll } from "./notchRecords";

/** What a release asks for: flip by one, make a new note, or snap back. */
export type SwipeDecision = 1 | -1 | 0 | "create";

/** The new-note card's look while a swipe pulls past the last page. */
export type CardState = "armed" | "peek" | "hidden";

/** Where the deck stands around the current page, and whether a snap still runs. */
export interface SwipeContext {
  canPrev: boolean;
  canNext: boolean;
  busy: boolean;
}

/** The tracker's answer to one sample. */
export type SwipeResult =
  | { kind: "ignore" }
  | { kind: "track"; offset: number; card: CardState; armedNow: boolean }
  | { kind: "release"; decision: SwipeDecision };

/** The stretch of a pull past an end: it slows down and never reaches the width. */
export function rubberBand(x: number, width: number): number {
  if (x <= 0 || width <= 0) return 0;
  return (1 - 1 / ((x * SWIPE.rubber) / width + 1)) * width;
}

/** The track's offset for a swipe position; toward the next page moves the track left. */
export function trackOffset(
  position: number,
  width: number,
  canPrev: boolean,
  canNext: boolean,
): number {
  if (position >= 0) return -(canNext ? Math.min(position, width) : rubberBand(position, width));
  return canPrev ? Math.min(-position, width) : rubberBand(-position, width);
}

/** What a release at a position with a velocity (points per ms toward next) does. */
export function snapDecision(input: {
  position: number;
  width: number;
  velocity: number;
  canPrev: boolean;
  canNext: boolean;
}): SwipeDecision {
  const { position, width, velocity, canPrev, canNext } = input;
  if (width <= 0) return 0;
  const part = Math.abs(position) / width;
  const flick = (direction: number) => velocity * direction >= SWIPE.flickVelocity;
  if (position > 0 && canNext) {
    return part >= SWIPE.pageAt || (flick(1) && part >= SWIPE.flickMin) ? 1 : 0;
  }
  if (position > 0) {
    return part >= SWIPE.createAt || (flick(1) && part >= SWIPE.createFlickMin) ? "create" : 0;
  }
  if (position < 0 && canPrev) {
    return part >= SWIPE.pageAt || (flick(-1) && part >= SWIPE.flickMin) ? -1 : 0;
  }
  return 0;
}

type TrackerState = "idle" | "pending" | "skip" | "vertical" | "horizontal";

const startsGesture = (phase: number) => (phase & (PHASE.began | PHASE.mayBegin)) !== 0;
const endsGesture = (phase: number) => (phase & (PHASE.ended | PHASE.cancelled)) !== 0;

/** Turns the host's trackpad samples into one horizontal swipe at a time. */
export class SwipeTracker {
  private state: TrackerState = "idle";
  private position = 0;
  private canPrev = false;
  private canNext = false;
  private armedOnce = false;
  private tail = false;
  private samples: { t: number; d: number }[] = [];

  constructor(readonly width: number) {}

  /** Takes one sample; the context is read when a gesture starts and when its axis is chosen. */
  feed(sample: NotchScroll, context: SwipeContext): SwipeResult {
    if (sample.momentumPhase !== PHASE.none) {
      if (endsGesture(sample.momentumPhase)) this.tail = false;
      return { kind: "ignore" };
    }
    // A mouse wheel has no phases and coarse deltas; it scrolls, it never swipes.
    if (sample.phase === PHASE.none || !sample.precise) return { kind: "ignore" };
    let interrupted: SwipeResult | null = null;
    if (startsGesture(sample.phase)) {
      this.tail = false;
      if (this.state === "horizontal") interrupted = { kind: "release", decision: 0 };
      this.state = context.busy ? "skip" : "pending";
      if (this.state === "skip" || (sample.dx === 0 && sample.dy === 0)) {
        return interrupted ?? { kind: "ignore" };
      }
    } else if (endsGesture(sample.phase)) {
      const was = this.state;
      this.state = "idle";
      if (was !== "horizontal") return { kind: "ignore" };
      this.tail = true;
      return { kind: "release", decision: this.decision() };
    }
    const frame = this.move(sample, context);
    return interrupted ?? frame;
  }

  /** Whether the panel should stop the native scroll of a wheel event with these deltas. */
  preventDom(dx: number, dy: number): boolean {
    if (this.state === "horizontal") return true;
    if (this.state === "vertical" || this.state === "skip") return false;
    return this.tail || Math.abs(dx) > Math.abs(dy);
  }

  private move(sample: NotchScroll, context: SwipeContext): SwipeResult {
    if (this.state === "pending") {
      if (sample.dx === 0 && sample.dy === 0) return { kind: "ignore" };
      if (Math.abs(sample.dx) <= Math.abs(sample.dy)) {
        this.state = "vertical";
        return { kind: "ignore" };
      }
      this.state = "horizontal";
      this.position = 0;
      this.canPrev = context.canPrev;
      this.canNext = context.canNext;
      this.armedOnce = false;
      this.samples = [];
    }
    if (this.state !== "horizontal") return { kind: "ignore" };
    const toward = sample.inverted ? -sample.dx : sample.dx;
    const w = this.width;
    const high = this.canNext ? w : 3 * w;
    const low = this.canPrev ? -w : -3 * w;
    this.position = Math.min(high, Math.max(low, this.position + toward));
    this.samples.push({ t: sample.t, d: toward });
    this.samples = this.samples.filter((kept) => kept.t >= sample.t - SWIPE.velocityWindowMs);
    const armed = !this.canNext && this.position >= SWIPE.createAt * w;
    const armedNow = armed && !this.armedOnce;
    if (armed) this.armedOnce = true;
    const card: CardState = armed
      ? "armed"
      : !this.canNext && this.position > 0
        ? "peek"
        : "hidden";
    return {
      kind: "track",
      offset: trackOffset(this.position, w, this.canPrev, this.canNext),
      card,
      armedNow,
    };
  }

  private velocity(): number {
    const first = this.samples[0];
    const last = this.samples[this.samples.length - 1];
    if (!first || !last || this.samples.length < 2 || last.t <= first.t) return 0;
    const moved = this.samples.slice(1).reduce((sum, kept) => sum + kept.d, 0);
    return moved / (last.t - first.t);
  }

  private decision(): SwipeDecision {
    return snapDecision({
      position: this.position,
      width: this.width,
      velocity: this.velocity(),
      canPrev: this.canPrev,
      canNext: this.canNext,
    });
  }
}
