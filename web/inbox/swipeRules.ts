/** Distance that triggers a swipe action. */
export const SWIPE_DISTANCE = 96;
/** Speed, in points per millisecond, that triggers an action from a short flick. */
export const SWIPE_VELOCITY = 0.5;
/** The shortest flick that counts. */
const FLICK_MIN = 24;
/** Movement below this decides nothing. */
export const SWIPE_SLOP = 10;
const DOMINANCE = 1.2;
const RUBBER_BAND = 0.35;
/** The card's largest tilt, in degrees. */
export const MAX_TILT = 3;

/** Left, right, down. */
export type SwipeAction = "done" | "skip" | "snooze";

/** The drag's axis once it is clear, else null; the vertical one only goes down. */
export function swipeAxis(dx: number, dy: number): "x" | "y" | null {
  if (Math.hypot(dx, dy) < SWIPE_SLOP) return null;
  if (Math.abs(dx) >= DOMINANCE * Math.abs(dy)) return "x";
  if (dy > 0 && dy >= DOMINANCE * Math.abs(dx)) return "y";
  return null;
}

/** What a drag (with its release speed) triggers, or null. */
export function swipeAction(
  dx: number,
  dy: number,
  vx = 0,
  vy = 0,
  axis: "x" | "y" | null = swipeAxis(dx, dy),
): SwipeAction | null {
  if (axis === "x") {
    if (dx <= -SWIPE_DISTANCE || (vx <= -SWIPE_VELOCITY && dx <= -FLICK_MIN)) return "done";
    if (dx >= SWIPE_DISTANCE || (vx >= SWIPE_VELOCITY && dx >= FLICK_MIN)) return "skip";
  }
  if (axis === "y" && (dy >= SWIPE_DISTANCE || (vy >= SWIPE_VELOCITY && dy >= FLICK_MIN)))
    return "snooze";
  return null;
}

/** Where the card sits for a drag: it follows, then lags beyond the trigger distance. */
export function swipeOffset(d: number): number {
  if (Math.abs(d) <= SWIPE_DISTANCE) return d;
  return Math.sign(d) * (SWIPE_DISTANCE + RUBBER_BAND * (Math.abs(d) - SWIPE_DISTANCE));
}

/** The card's tilt for a horizontal offset. */
export function swipeTilt(x: number, width: number): number {
  if (width <= 0) return 0;
  return Math.min(MAX_TILT, Math.max(-MAX_TILT, (x / width) * MAX_TILT));
}
