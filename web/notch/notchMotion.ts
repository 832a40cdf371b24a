import {
  EASE_IN_OUT,
  EASE_OUT,
  MOTION,
  OPEN_CURVE,
  closePlan,
  openPlan,
  pieceTransforms,
  shapeAt,
  type Curve,
} from "./notchShapes";
import type { NotchMotion } from "./notchRecords";

/** The elements the panel's motion moves. */
export interface MotionElements {
  root: HTMLElement;
  /** The group of the four pieces; its opacity is the pill under a menu-bar item. */
  shape: HTMLElement;
  pieces: { body: HTMLElement; strip: HTMLElement; left: HTMLElement; right: HTMLElement };
  /** Header first, then the editor area. */
  content: HTMLElement[];
  /** The ears, which rise in with the first content element. */
  ears: HTMLElement[];
  borders: HTMLElement[];
}

type PieceName = keyof MotionElements["pieces"];
const PIECES: PieceName[] = ["body", "strip", "left", "right"];

function prefersReducedMotion(): boolean {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
}

function opacityOf(element: HTMLElement | undefined): number {
  if (!element) return 1;
  const value = parseFloat(getComputedStyle(element).opacity);
  return Number.isFinite(value) ? value : 1;
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Grows the black panel out of its zone and shrinks it back, from wherever it stands. */
export class NotchMotionController {
  private running: Animation[] = [];
  private shapeRun: { body: Animation; from: number; to: number } | null = null;
  private shapeTarget = 0;
  private run = 0;
  private record: NotchMotion | null = null;

  constructor(private readonly elements: MotionElements) {}

  /** The shape's progress now: read back from the body's running animation. */
  shapeProgress(): number {
    const active = this.shapeRun;
    if (active && active.body.playState === "running") {
      const progress = active.body.effect?.getComputedTiming().progress;
      if (typeof progress === "number") return active.from + (active.to - active.from) * progress;
    }
    return this.shapeTarget;
  }

  report() {
    return { run: this.run, shape: this.shapeProgress(), animations: this.running.length };
  }

  open(record: NotchMotion): void {
    this.record = record;
    this.run++;
    const present = this.present();
    this.cancel();
    const { root, shape, borders } = this.elements;
    if (record.reduce || prefersReducedMotion()) {
      this.setShape(1);
      this.setContent(1);
      shape.style.opacity = "1";
      for (const border of borders) border.style.opacity = "1";
      this.animate(root, "opacity", present.root, 1, 100 * (1 - present.root), 0, null);
      return;
    }
    root.style.opacity = "1";
    const plan = openPlan(present.s);
    this.animateShape(present.s, 1, plan.shapeMs, 0, OPEN_CURVE);
    if (record.notch) shape.style.opacity = "1";
    else
      this.animate(
        shape,
        "opacity",
        present.pill,
        1,
        MOTION.pillFadeMs * (1 - present.pill),
        0,
        null,
      );
    const contentMs = Math.max(60, MOTION.contentMs * (1 - present.content));
    this.contentGroups().forEach((group, index) => {
      const delay = present.content > 0 ? 0 : plan.contentDelayMs + index * MOTION.staggerMs;
      for (const element of group) {
        element.style.pointerEvents = "";
        this.animateContent(element, present.content, 1, contentMs, delay);
      }
    });
    const borderMs = plan.shapeMs * MOTION.borderInPart * (1 - present.border);
    for (const border of borders)
      this.animate(border, "opacity", present.border, 1, borderMs, 0, null);
  }

  /** Resolves true when the close ran to its end, false when another motion took over. */
  async close(record: NotchMotion): Promise<boolean> {
    this.record = record;
    const mine = ++this.run;
    const present = this.present();
    this.cancel();
    const { root, shape, borders } = this.elements;
    let total: number;
    if (record.reduce || prefersReducedMotion()) {
      total = 100 * present.root;
      this.animate(root, "opacity", present.root, 0, total, 0, null);
    } else {
      const plan = closePlan(present.s, present.content);
      total = plan.totalMs;
      for (const element of this.contentGroups().flat()) {
        this.animateContent(element, present.content, 0, plan.contentMs, 0);
      }
      this.animateShape(present.s, 0, plan.shapeMs, plan.shapeDelayMs, EASE_IN_OUT);
      const borderMs = plan.shapeMs * MOTION.borderOutPart * present.border;
      for (const border of borders) {
        this.animate(border, "opacity", present.border, 0, borderMs, plan.shapeDelayMs, null);
      }
      if (!record.notch) {
        const pillMs = Math.min(MOTION.pillFadeMs, plan.shapeMs) * present.pill;
        this.animate(shape, "opacity", present.pill, 0, pillMs, total - pillMs, null);
      }
    }
    await wait(total);
    if (this.run !== mine) return false;
    this.cancel();
    this.setShape(0);
    this.setContent(0);
    for (const border of borders) border.style.opacity = "0";
    shape.style.opacity = record.notch ? "1" : "0";
    root.style.opacity = "0";
    return true;
  }

  private contentGroups(): HTMLElement[][] {
    const [first, ...rest] = this.elements.content;
    return [
      [...(first ? [first] : []), ...this.elements.ears],
      ...rest.map((element) => [element]),
    ];
  }

  private present() {
    const { root, shape, content, borders } = this.elements;
    return {
      s: this.shapeProgress(),
      content: opacityOf(content[0]),
      pill: opacityOf(shape),
      root: opacityOf(root),
      border: borders.length > 0 ? opacityOf(borders[0]) : 1,
    };
  }

  private cancel(): void {
    for (const animation of this.running) animation.cancel();
    this.running = [];
    this.shapeRun = null;
  }

  private track(animation: Animation): Animation {
    this.running.push(animation);
    animation.addEventListener("finish", () => {
      this.running = this.running.filter((kept) => kept !== animation);
    });
    return animation;
  }

  // Each animation runs with fill "backwards" over an end value already set on the element, so a
  // cancelled animation leaves the end state rather than snapping back.
  private animate(
    element: HTMLElement,
    property: "opacity",
    from: number,
    to: number,
    ms: number,
    delay: number,
    curve: Curve | null,
  ): void {
    element.style[property] = String(to);
    if (ms <= 0 || from === to || typeof element.animate !== "function") return;
    this.track(
      element.animate([{ [property]: String(from) }, { [property]: String(to) }], {
        duration: ms,
        delay,
        easing: curve?.css ?? "linear",
        fill: "backwards",
      }),
    );
  }

  private animateContent(
    element: HTMLElement,
    from: number,
    to: number,
    ms: number,
    delay: number,
  ) {
    const rise = (opacity: number) => `translateY(${(1 - opacity) * MOTION.risePx}px)`;
    element.style.opacity = String(to);
    element.style.transform = to === 1 ? "" : rise(to);
    element.style.pointerEvents = to === 0 ? "none" : "";
    if (ms <= 0 || typeof element.animate !== "function") return;
    this.track(
      element.animate(
        [
          { opacity: String(from), transform: rise(from) },
          { opacity: String(to), transform: rise(to) },
        ],
        { duration: ms, delay, easing: EASE_OUT.css, fill: "backwards" },
      ),
    );
  }

  private transformsAt(s: number) {
    const record = this.record;
    if (!record) return null;
    return pieceTransforms(shapeAt(record, s), record.panel);
  }

  private setShape(s: number): void {
    this.shapeTarget = s;
    const transforms = this.transformsAt(s);
    if (!transforms) return;
    for (const name of PIECES) this.elements.pieces[name].style.transform = transforms[name];
  }

  private setContent(opacity: number): void {
    for (const element of this.contentGroups().flat()) {
      element.style.opacity = String(opacity);
      element.style.transform = "";
      element.style.pointerEvents = opacity === 0 ? "none" : "";
    }
  }

  private animateShape(from: number, to: number, ms: number, delay: number, curve: Curve): void {
    const start = this.transformsAt(from);
    this.setShape(to);
    const end = this.transformsAt(to);
    if (!start || !end || ms <= 0) return;
    let body: Animation | null = null;
    for (const name of PIECES) {
      const element = this.elements.pieces[name];
      if (typeof element.animate !== "function") return;
      const animation = this.track(
        element.animate([{ transform: start[name] }, { transform: end[name] }], {
          duration: ms,
          delay,
          easing: curve.css,
          fill: "backwards",
        }),
      );
      if (name === "body") body = animation;
    }
    if (body) this.shapeRun = { body, from, to };
  }
}
