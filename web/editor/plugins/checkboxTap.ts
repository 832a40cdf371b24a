/** How far outside a check item's inline start edge a tap still hits its box. */
export const CHECK_HIT_OUTSIDE_PX = 10;
/** How far inside a check item's inline start edge a tap still hits its box. */
export const CHECK_HIT_END_PX = 28;
/** How far below a check item's top a tap still hits its box (from 4 px above it). */
export const CHECK_HIT_HEIGHT_PX = 32;
const CHECK_HIT_ABOVE_PX = 4;

/** A screen rectangle, as `getBoundingClientRect` gives it. */
export interface Box {
  left: number;
  right: number;
  top: number;
}

/** Whether a tap at (x, y) hits the check box of an item with this box and text direction. */
export function isCheckboxTap(x: number, y: number, box: Box, direction: "ltr" | "rtl"): boolean {
  if (y < box.top - CHECK_HIT_ABOVE_PX || y > box.top + CHECK_HIT_HEIGHT_PX) return false;
  return direction === "rtl"
    ? x >= box.right - CHECK_HIT_END_PX && x <= box.right + CHECK_HIT_OUTSIDE_PX
    : x >= box.left - CHECK_HIT_OUTSIDE_PX && x <= box.left + CHECK_HIT_END_PX;
}
