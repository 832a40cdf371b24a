import { roundHalfUp } from "../roundHalfUp";
import { BACK_FLICK_VELOCITY, SHEET_TOP_GAP } from "./constants";

/** The keyboard as a sheet sees it. */
export interface SheetKeyboard {
  visible: boolean;
  top: number;
  height: number;
}

/** Where a released back swipe goes: a flick decides, else whether it passed half the width. */
export function backSwipeTarget(x: number, width: number, vx: number): "back" | "stay" {
  if (vx > BACK_FLICK_VELOCITY) return "back";
  if (vx < -BACK_FLICK_VELOCITY) return "stay";
  return width > 0 && x > width / 2 ? "back" : "stay";
}

/** How much of the window the on-screen keyboard covers. */
export function sheetKeyboardOverlap(
  platform: string,
  windowHeight: number,
  keyboard: SheetKeyboard,
  extra: number,
): number {
  if (!keyboard.visible) return 0;
  const overlap =
    Number.isFinite(windowHeight) && Number.isFinite(keyboard.top)
      ? Math.max(0, windowHeight - keyboard.top)
      : 0;
  return platform === "android" && keyboard.height > 0
    ? Math.max(overlap, keyboard.height + extra)
    : overlap;
}

/** How far a sheet moves up over the keyboard, net of the safe area it already clears. */
export function sheetKeyboardLift(overlap: number, safeBottom: number): number {
  return overlap > 0 ? Math.max(0, roundHalfUp(overlap - safeBottom)) : 0;
}

/** The tallest a sheet may be above the keyboard and below the top inset. */
export function sheetMaxHeight(
  windowHeight: number,
  topInset: number,
  keyboardOverlap: number,
): number {
  return Math.max(0, windowHeight - topInset - keyboardOverlap - SHEET_TOP_GAP);
}
