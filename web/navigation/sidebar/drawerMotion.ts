/** A release faster than this, in points per millisecond, decides the drawer's side. */
export const FLICK_VELOCITY = 0.11;
/** The share of the finger's travel that counts beyond fully open. */
export const RUBBER_BAND = 0.2;
export const DRAWER_OPEN_MS = 300;
export const DRAWER_CLOSE_MS = 250;
export const DRAWER_FADE_MS = 150;
export const DRAWER_BACKDROP_MS = 200;

/** The drawer's offset (0 open, -width closed) while a finger drags it. */
export function drawerOffset(start: number, travel: number, width: number): number {
  const raw = start + travel;
  if (raw > 0) return raw * RUBBER_BAND;
  return Math.max(-width, raw);
}

/** Whether a released drawer opens: a flick decides, else whether more than half of it shows. */
export function drawerSettlesOpen(offset: number, velocity: number, width: number): boolean {
  if (velocity > FLICK_VELOCITY) return true;
  if (velocity < -FLICK_VELOCITY) return false;
  return offset > -width / 2;
}
