/** Movement before a touch counts as a swipe or as something else. */
export const SWIPE_SLOP_PX = 8;
/** Sideways travel that commits a swipe. */
export const SWIPE_COMMIT_PX = 48;
/** How much more sideways than up or down a swipe must be. */
export const SWIPE_AXIS_RATIO = 1.3;
/** A finger that rests longer than this before moving is not swiping. */
export const SWIPE_LONG_PRESS_MS = 450;
/** The furthest the blocks follow the finger. */
export const SWIPE_MAX_FOLLOW_PX = 72;
/** How far a refused direction stretches at most. */
export const SWIPE_RUBBER_PX = 36;

/** Which way a swipe moves blocks. */
export type SwipeDirection = "indent" | "outdent";

/** The directions the swiped blocks can move in. */
export interface SwipeAllowed {
  indent: boolean;
  outdent: boolean;
}

/** The arrow hint at a swiped block's edge. */
export interface SwipeIndicator {
  direction: SwipeDirection;
  arrow: "right" | "left";
  side: "left" | "right";
  state: "armed" | "idle" | "disabled";
  reveal: number;
}

/** Pixels the blocks follow a finger `dx` away; a refused direction only stretches a little. */
export function swipeFollow(dx: number, disabled = false): number {
  const distance = Math.abs(dx);
  const follow = disabled
    ? Math.min(SWIPE_RUBBER_PX, 0.35 * distance)
    : Math.min(
        SWIPE_MAX_FOLLOW_PX,
        Math.min(distance, SWIPE_COMMIT_PX) + 0.25 * Math.max(0, distance - SWIPE_COMMIT_PX),
      );
  return Math.sign(dx) * follow;
}

/** A swipe toward the text's end indents; toward its start outdents. */
export function swipeDirection(dx: number, rtl: boolean): SwipeDirection {
  return dx > 0 !== rtl ? "indent" : "outdent";
}

/** The hint for a finger `dx` away, or null before it moves. */
export function swipeIndicator(
  dx: number,
  rtl: boolean,
  allowed: SwipeAllowed,
): SwipeIndicator | null {
  if (dx === 0) return null;
  const direction = swipeDirection(dx, rtl);
  const disabled = !allowed[direction];
  return {
    direction,
    arrow: dx > 0 ? "right" : "left",
    side: dx > 0 ? "left" : "right",
    state: disabled ? "disabled" : Math.abs(dx) >= SWIPE_COMMIT_PX ? "armed" : "idle",
    reveal: Math.abs(swipeFollow(dx, disabled)),
  };
}

/** One finger on a block: pending, then a sideways swipe or something else. */
export class SwipeTracker {
  phase: "pending" | "swiping" | "rejected" = "pending";
  dx = 0;
  dy = 0;

  constructor(
    readonly x: number,
    readonly y: number,
    readonly time: number,
    readonly rtl = false,
  ) {}

  move(x: number, y: number, time: number): SwipeTracker["phase"] {
    if (this.phase === "rejected") return this.phase;
    this.dx = x - this.x;
    this.dy = y - this.y;
    if (this.phase === "swiping") return this.phase;
    const late = time - this.time > SWIPE_LONG_PRESS_MS;
    if (Math.hypot(this.dx, this.dy) < SWIPE_SLOP_PX) {
      if (late) this.phase = "rejected";
      return this.phase;
    }
    this.phase =
      !late && Math.abs(this.dx) >= SWIPE_AXIS_RATIO * Math.abs(this.dy) ? "swiping" : "rejected";
    return this.phase;
  }

  follow(allowed: SwipeAllowed): number {
    return swipeFollow(this.dx, !allowed[swipeDirection(this.dx, this.rtl)]);
  }

  indicator(allowed: SwipeAllowed): SwipeIndicator | null {
    return this.phase === "swiping" ? swipeIndicator(this.dx, this.rtl, allowed) : null;
  }

  /** The direction to move the blocks in when the finger lifts, or null. */
  end(allowed: SwipeAllowed): SwipeDirection | null {
    if (this.phase !== "swiping" || Math.abs(this.dx) < SWIPE_COMMIT_PX) return null;
    const direction = swipeDirection(this.dx, this.rtl);
    return allowed[direction] ? direction : null;
  }
}
