/** Which pointer may write on the ink page, and how. */

/** After a pen lifts, touches this soon are taken for the palm resting on the screen. */
export const PALM_WINDOW_MS = 1000;

/** What a pointer-down does: draw with the current tool, erase, ignore it, or swallow it. */
export type PointerAction = "tool" | "erase" | "pass" | "reject";

/** The parts of a pointer event the rules read. */
export interface PointerFacts {
  pointerType: string;
  button: number;
  buttons: number;
}

export interface PointerState {
  canDraw: boolean;
  fingerDraw: boolean;
  penDown: boolean;
  /** When a pen last touched or lifted, in ms; null when none has. */
  lastPenAt: number | null;
  now: number;
}

// The eraser end of a stylus reports button 5 on down and the buttons flag 32 while pressed.
const ERASER_BUTTON = 5;
const ERASER_BUTTONS_FLAG = 32;

export function pointerAction(event: PointerFacts, state: PointerState): PointerAction {
  if (!state.canDraw) return "pass";
  if (event.pointerType === "pen")
    return (event.buttons & ERASER_BUTTONS_FLAG) !== 0 || event.button === ERASER_BUTTON
      ? "erase"
      : "tool";
  if (event.pointerType === "touch") {
    if (penRecent(state)) return "reject";
    return state.fingerDraw ? "tool" : "pass";
  }
  if (event.button !== 0) return "pass";
  return state.fingerDraw ? "tool" : "pass";
}

/** Whether a pen is down or lifted within the palm window. */
export function penRecent(state: Pick<PointerState, "penDown" | "lastPenAt" | "now">): boolean {
  return (
    state.penDown || (state.lastPenAt !== null && state.now - state.lastPenAt < PALM_WINDOW_MS)
  );
}

/** A finger or mouse draws by default only on devices without touch screens and pens. */
export function defaultFingerDraw(coarsePointer: boolean, penSeen: boolean): boolean {
  return !coarsePointer && !penSeen;
}

/** The page's touch action: a drawing finger must not scroll the page. */
export function surfaceTouchAction(canDraw: boolean, fingerDraw: boolean): string {
  return canDraw && fingerDraw ? "none" : "pan-x pan-y";
}

/** The pressure of a point; devices without pressure draw at half. */
export function strokePressure(pressure: number | undefined): number {
  return typeof pressure === "number" && Number.isFinite(pressure) && pressure > 0
    ? Math.min(1, pressure)
    : 0.5;
}
