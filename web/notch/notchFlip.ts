import { EASE_OUT, FLIP } from "./notchShapes";

const SIDE_SELECTOR = "[data-notch-side]";

function offsetTransform(px: number): string {
  return px === 0 ? "none" : `translateX(${px}px)`;
}

/** Slides the track of notes when the user flips, and follows the fingers during a swipe. */
export class NotchFlipController {
  private animation: Animation | null = null;
  private pending: { dir: 1 | -1; reduce: boolean } | null = null;
  private token = 0;
  private ghosts = 0;
  private snaps = 0;

  constructor(
    private readonly track: HTMLElement,
    private readonly clip: HTMLElement,
  ) {}

  report() {
    return { pending: this.pending, ghosts: this.ghosts, snaps: this.snaps };
  }

  /** Leaves a fading ghost of the page that goes, and hides the track until `play`. */
  prepare(dir: 1 | -1, reduce: boolean): void {
    this.token++;
    this.cancel();
    const present = getComputedStyle(this.track);
    const opacity = parseFloat(present.opacity) || 0;
    const ghost = this.ghostOf(present.transform);
    ghost.style.opacity = "0";
    const from = present.transform === "none" ? "" : present.transform;
    const travel = reduce ? 0 : -dir * FLIP.travelPx;
    if (typeof ghost.animate === "function") {
      this.ghosts++;
      const fade = ghost.animate(
        [
          { opacity: String(opacity), transform: `${from} translateX(0px)`.trim() },
          { opacity: "0", transform: `${from} translateX(${travel}px)`.trim() },
        ],
        reduce
          ? { duration: FLIP.reduceMs, easing: "linear" }
          : { duration: FLIP.ms * Math.max(0.4, opacity), easing: EASE_OUT.css },
      );
      const remove = () => {
        ghost.remove();
        this.ghosts--;
      };
      fade.addEventListener("finish", remove);
      fade.addEventListener("cancel", remove);
    } else {
      ghost.remove();
    }
    this.track.style.transform = "none";
    this.track.style.opacity = "0";
    this.pending = { dir, reduce };
  }

  /** Slides the new page in, once it shows. */
  play(): void {
    const slide = this.pending;
    if (!slide) return;
    this.pending = null;
    this.setSides(false);
    this.track.style.transform = "none";
    this.track.style.opacity = "1";
    if (typeof this.track.animate !== "function") {
      this.setSides(true);
      return;
    }
    const travel = slide.reduce ? 0 : slide.dir * FLIP.travelPx;
    this.animation = this.track.animate(
      [
        { transform: offsetTransform(travel), opacity: "0" },
        { transform: "none", opacity: "1" },
      ],
      slide.reduce
        ? { duration: FLIP.reduceMs, easing: "linear", fill: "backwards" }
        : { duration: FLIP.ms, easing: EASE_OUT.css, fill: "backwards" },
    );
    // Cancelled or not, the side editors show again: one of them may be the next page shown.
    this.animation.addEventListener("finish", () => this.setSides(true));
    this.animation.addEventListener("cancel", () => this.setSides(true));
  }

  /** Puts the track where the fingers are. */
  follow(px: number): void {
    this.token++;
    this.setSides(true);
    this.cancel();
    this.pending = null;
    this.track.style.opacity = "1";
    this.track.style.transform = offsetTransform(px);
  }

  /** Glides the track to an offset; `done` runs only when nothing else moved it meanwhile. */
  snap(px: number, done?: () => void): void {
    const mine = ++this.token;
    const from = getComputedStyle(this.track).transform;
    this.cancel();
    this.track.style.transform = offsetTransform(px);
    if (typeof this.track.animate !== "function") {
      if (mine === this.token) done?.();
      return;
    }
    this.snaps++;
    this.animation = this.track.animate(
      [{ transform: from === "" ? "none" : from }, { transform: offsetTransform(px) }],
      { duration: FLIP.snapMs, easing: FLIP.snapCurve.css, fill: "backwards" },
    );
    this.animation.addEventListener("finish", () => {
      this.snaps--;
      if (mine === this.token) done?.();
    });
    this.animation.addEventListener("cancel", () => this.snaps--);
  }

  reset(): void {
    this.token++;
    this.cancel();
    this.pending = null;
    this.setSides(true);
    this.track.style.transform = "none";
    this.track.style.opacity = "1";
  }

  private cancel(): void {
    this.animation?.cancel();
    this.animation = null;
  }

  // A mark on the track, not on the editors: an editor hidden as a side may be the current one by
  // the time the slide ends, and must not stay hidden then.
  private setSides(visible: boolean): void {
    if (visible) this.track.removeAttribute("data-sides-hidden");
    else this.track.setAttribute("data-sides-hidden", "");
  }

  // A copy that looks like the page but can be neither read out, focused, nor found by tests.
  private ghostOf(transform: string): HTMLElement {
    const ghost = this.track.cloneNode(true) as HTMLElement;
    for (const side of ghost.querySelectorAll(SIDE_SELECTOR)) side.remove();
    for (const element of [ghost, ...ghost.querySelectorAll<HTMLElement>("*")]) {
      element.removeAttribute("data-testid");
      element.removeAttribute("id");
      element.removeAttribute("contenteditable");
    }
    ghost.setAttribute("aria-hidden", "true");
    ghost.inert = true;
    ghost.style.position = "absolute";
    ghost.style.inset = "0";
    ghost.style.pointerEvents = "none";
    ghost.style.transform = transform;
    this.clip.appendChild(ghost);
    const sources = [
      this.track,
      ...this.track.querySelectorAll<HTMLElement>("[data-notch-scroll]"),
    ];
    const copies = [ghost, ...ghost.querySelectorAll<HTMLElement>("[data-notch-scroll]")];
    sources.forEach((source, index) => {
      const copy = copies[index];
      if (copy) copy.scrollTop = source.scrollTop;
    });
    return ghost;
  }
}
