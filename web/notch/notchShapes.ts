import type { NotchMotion, Rect } from "./notchRecords";

/** A cubic Bézier timing curve from (0, 0) to (1, 1) by its two control points. */
export interface Curve {
  readonly x1: number;
  readonly y1: number;
  readonly x2: number;
  readonly y2: number;
  readonly css: string;
}

function curve(x1: number, y1: number, x2: number, y2: number): Curve {
  return { x1, y1, x2, y2, css: `cubic-bezier(${[x1, y1, x2, y2].join(", ")})` };
}

export const MENU_BAR_TOP_RADIUS = 12;
export const PANEL_RADIUS = 18;
export const NOTCH_RADIUS = 8;

/** The opening curve; it overshoots, so the panel springs slightly past its size. */
export const OPEN_CURVE = curve(0.32, 1.25, 0.5, 1);
export const EASE_OUT = curve(0.23, 1, 0.32, 1);
export const EASE_IN_OUT = curve(0.77, 0, 0.175, 1);

export const MOTION = {
  openMs: 400,
  contentAt: 0.6,
  contentMs: 180,
  staggerMs: 50,
  risePx: 5,
  contentOutMs: 90,
  shapeOutDelayMs: 40,
  closeMs: 160,
  pillFadeMs: 80,
  reduceMs: 100,
  borderInPart: 0.6,
  borderOutPart: 0.7,
} as const;

export const FLIP = {
  ms: 220,
  travelPx: 28,
  reduceMs: 100,
  snapMs: 320,
  snapCurve: curve(0.22, 1, 0.36, 1),
} as const;

export const BORDER = { color: "rgb(36, 36, 36)", px: 1 } as const;

export const SWIPE = {
  pageAt: 0.5,
  flickVelocity: 0.8,
  flickMin: 0.08,
  createAt: 0.38,
  createFlickMin: 0.15,
  rubber: 0.55,
  velocityWindowMs: 80,
} as const;

/** Gesture phase bits of a scroll sample, as the host writes them. */
export const PHASE = {
  none: 0,
  began: 1,
  stationary: 2,
  changed: 4,
  ended: 8,
  cancelled: 16,
  mayBegin: 32,
} as const;

/** A rounded rectangle on its way between the zone (progress 0) and the panel (progress 1). */
export interface Shape extends Rect {
  r: number;
}

const clamp01 = (value: number): number => Math.min(1, Math.max(0, value));

/** The zone's corner radius: the camera housing's, or a pill under a menu-bar item. */
export function zoneRadius(record: Pick<NotchMotion, "notch" | "zone">): number {
  return record.notch ? NOTCH_RADIUS : record.zone.h / 2;
}

/** The shape at progress s, each measure moved straight from the zone toward the panel. */
export function shapeAt(record: Pick<NotchMotion, "notch" | "zone" | "panel">, s: number): Shape {
  const { zone, panel } = record;
  const lerp = (a: number, b: number) => a + (b - a) * s;
  return {
    x: lerp(zone.x, panel.x),
    y: lerp(zone.y, panel.y),
    w: lerp(zone.w, panel.w),
    h: lerp(zone.h, panel.h),
    r: lerp(zoneRadius(record), PANEL_RADIUS),
  };
}

function round5(value: number): number {
  const rounded = Math.round(value * 1e5) / 1e5;
  return rounded === 0 ? 0 : rounded;
}

function transform(tx: number, ty: number, sx: number, sy: number): string {
  return `translate(${round5(tx)}px, ${round5(ty)}px) scale(${round5(sx)}, ${round5(sy)})`;
}

const ratio = (part: number, whole: number): number => (whole > 0 ? part / whole : 0);

/** The four pieces' transforms that draw a shape from pieces sized for the panel. */
export function pieceTransforms(
  shape: Shape,
  panel: Pick<Rect, "w" | "h">,
): { body: string; strip: string; left: string; right: string } {
  const { x, y, w, h, r } = shape;
  const k = r / PANEL_RADIUS;
  // The body reaches one point into the strip so no seam shows between them.
  const overlap = 1;
  return {
    body: transform(x, y, ratio(w, panel.w), ratio(h - r + overlap, panel.h)),
    strip: transform(x + r - 0.5, y + h - r, ratio(w - 2 * r + overlap, panel.w), k),
    left: transform(x, y + h - r, k, k),
    right: transform(x + w - r, y + h - r, k, k),
  };
}

function cubic(a: number, b: number, t: number): number {
  const u = 1 - t;
  return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

/** The curve's eased value at time x, by bisection on the curve parameter. */
export function bezier(c: Curve, x: number): number {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  let low = 0;
  let high = 1;
  for (let step = 0; step < 40; step++) {
    const mid = (low + high) / 2;
    if (cubic(c.x1, c.x2, mid) < x) low = mid;
    else high = mid;
  }
  return cubic(c.y1, c.y2, (low + high) / 2);
}

/** The first time, in steps of 1/200, at which the curve reaches y. */
export function timeToReach(c: Curve, y: number): number {
  if (y <= 0) return 0;
  for (let step = 1; step <= 200; step++) {
    if (bezier(c, step / 200) >= y) return step / 200;
  }
  return 1;
}

/** How an opening from progress s runs: the shape's time, when the content starts, the pill's fade. */
export function openPlan(s: number): { shapeMs: number; contentDelayMs: number; pillMs: number } {
  const remaining = clamp01(1 - s);
  const shapeMs = remaining > 0 ? Math.round(MOTION.openMs * Math.max(remaining, 0.5)) : 0;
  const untilContent = s >= MOTION.contentAt ? 0 : (MOTION.contentAt - s) / (1 - s);
  return {
    shapeMs,
    contentDelayMs: Math.round(shapeMs * timeToReach(OPEN_CURVE, untilContent)),
    pillMs: MOTION.pillFadeMs,
  };
}

/** How a closing from shape progress s and content opacity runs, and how long it lasts in all. */
export function closePlan(
  s: number,
  content: number,
): { contentMs: number; shapeDelayMs: number; shapeMs: number; totalMs: number } {
  const contentMs = Math.round(MOTION.contentOutMs * clamp01(content));
  const shapeDelayMs = contentMs > 0 ? MOTION.shapeOutDelayMs : 0;
  const shapeMs = s > 0 ? Math.round(MOTION.closeMs * Math.max(clamp01(s), 0.5)) : 0;
  return { contentMs, shapeDelayMs, shapeMs, totalMs: Math.max(contentMs, shapeDelayMs + shapeMs) };
}

/** The shape progress ms after an opening began at progress s. */
export function openShapeAt(s: number, ms: number): number {
  const { shapeMs } = openPlan(s);
  if (shapeMs === 0) return 1;
  return s + (1 - s) * bezier(OPEN_CURVE, ms / shapeMs);
}
