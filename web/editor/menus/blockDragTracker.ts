/** How long a finger rests on the grip before the block lifts. */
export const BLOCK_HOLD_MS = 250;
/** How far a finger may move on the grip before the gesture counts as a scroll. */
export const BLOCK_SLOP_PX = 8;
/** How far sideways a touch drag goes to nest a list item, or to move it out. */
export const BLOCK_NEST_PX = 28;
/** The band at the viewport's edges where a touch drag scrolls the page. */
export const AUTO_SCROLL_EDGE_PX = 64;
/** The most a touch drag scrolls the page per frame. */
export const AUTO_SCROLL_MAX_PX = 14;

const MOVED_PX = 2;

/** The phases of a touch on a block's grip. */
export type BlockDragPhase = "pressed" | "lifted" | "dragging" | "scroll" | "done";

/** A touch on the grip: a tap opens the menu, a hold lifts the block, a quick move scrolls. */
export class BlockDragTracker {
  phase: BlockDragPhase = "pressed";
  dx = 0;
  dy = 0;
  moved = false;

  constructor(
    readonly x: number,
    readonly y: number,
    readonly time: number,
    readonly rtl = false,
  ) {}

  /** Lifts the block once the finger has rested long enough; true when it lifted now. */
  hold(time: number): boolean {
    if (this.phase !== "pressed" || time - this.time < BLOCK_HOLD_MS) return false;
    this.phase = "lifted";
    return true;
  }

  /** Follows the finger; true when the move drags the lifted block. */
  move(x: number, y: number): boolean {
    this.dx = x - this.x;
    this.dy = y - this.y;
    const distance = Math.hypot(this.dx, this.dy);
    if (this.phase === "pressed") {
      if (distance > BLOCK_SLOP_PX) this.phase = "scroll";
      return false;
    }
    if (this.phase !== "lifted" && this.phase !== "dragging") return false;
    this.phase = "dragging";
    if (distance > MOVED_PX) this.moved = true;
    return true;
  }

  /** Ends the touch: a tap, a drop, a lift put back without moving, or nothing. */
  release(): "menu" | "drop" | "cancel" | "none" {
    const phase = this.phase;
    this.phase = "done";
    if (phase === "pressed") return "menu";
    if (phase === "lifted" || phase === "dragging") return this.moved ? "drop" : "cancel";
    return "none";
  }

  cancel(): void {
    this.phase = "done";
  }

  get active(): boolean {
    return this.phase === "lifted" || this.phase === "dragging";
  }

  /** Sideways travel toward the text's end nests, toward its start moves out. */
  depth(): "nest" | "out" | "same" {
    const along = this.rtl ? -this.dx : this.dx;
    if (along >= BLOCK_NEST_PX) return "nest";
    if (along <= -BLOCK_NEST_PX) return "out";
    return "same";
  }
}

/** Pixels to scroll this frame for a finger at `y` between the viewport's `top` and `bottom`. */
export function autoScrollStep(y: number, top: number, bottom: number): number {
  const band = Math.min(AUTO_SCROLL_EDGE_PX, (bottom - top) / 4);
  if (band <= 0) return 0;
  if (y < top + band)
    return -Math.max(1, Math.round(Math.min(1, (top + band - y) / band) * AUTO_SCROLL_MAX_PX));
  if (y > bottom - band)
    return Math.max(1, Math.round(Math.min(1, (y - (bottom - band)) / band) * AUTO_SCROLL_MAX_PX));
  return 0;
}
