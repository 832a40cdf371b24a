/** The fixed ink page all strokes live on, and where a stroke lands among the page's blocks. */
import type { InkPoint } from "./inkPoints";

export const INK_PAGE_WIDTH = 816;
export const INK_CONTENT_WIDTH = 720;
export const INK_MARGIN = 48;
export const INK_TOP_ROOM = 40;
export const INK_BOTTOM_ROOM = 480;
/** Text size in px of the page text under the ink. */
export const INK_TEXT_SIZE = 16;

/** A top-level block as laid out on the ink page. */
export interface InkBlock {
  key: string;
  index: number;
  top: number;
  bottom: number;
  left: number;
  fingerprint: string;
}

/** Where a stroke is drawn: its block's corner, faded when that block's text changed since. */
export interface StrokePlacement {
  key: string;
  x: number;
  y: number;
  stale: boolean;
}

/** The points thinned so that kept neighbours lie at least `minDistance` apart; ends kept. */
export function simplifyPoints(points: readonly InkPoint[], minDistance = 0.75): InkPoint[] {
  if (points.length <= 2) return [...points];
  const first = points[0] as InkPoint;
  const kept: InkPoint[] = [first];
  let last = first;
  for (const point of points.slice(1, -1)) {
    if (Math.hypot(point[0] - last[0], point[1] - last[1]) >= minDistance) {
      kept.push(point);
      last = point;
    }
  }
  kept.push(points[points.length - 1] as InkPoint);
  return kept;
}

/** The ink page's scale in a width: it shrinks to fit and never grows. */
export function fitScale(width: number, pageWidth = INK_PAGE_WIDTH): number {
  return Number.isFinite(width) && width > 0 ? Math.min(1, width / pageWidth) : 1;
}

/** A client point in ink-page coordinates. */
export function toLayout(
  clientX: number,
  clientY: number,
  box: { left: number; top: number },
  scale: number,
): { x: number; y: number } {
  return { x: (clientX - box.left) / scale, y: (clientY - box.top) / scale };
}

/** The block a stroke at height y belongs to: the one containing y, else the nearest. */
export function pickAnchorBlock<T extends Pick<InkBlock, "top" | "bottom">>(
  blocks: readonly T[],
  y: number,
): T | null {
  let best: T | null = null;
  let bestDistance = Infinity;
  for (const block of blocks) {
    if (y >= block.top && y <= block.bottom) return block;
    const distance = y < block.top ? block.top - y : y - block.bottom;
    if (distance < bestDistance) {
      best = block;
      bestDistance = distance;
    }
  }
  return best;
}

export function strokeBounds(points: readonly InkPoint[]) {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const [x, y] of points) {
    minX = Math.min(minX, x);
    minY = Math.min(minY, y);
    maxX = Math.max(maxX, x);
    maxY = Math.max(maxY, y);
  }
  return { minX, minY, maxX, maxY };
}

/**
 * Where to draw a stroke: at its anchor block while that exists; once it is gone, at the block
 * with the same text nearest the old index; else nowhere (the stroke stays stored).
 */
export function placeStroke(
  stroke: { fingerprint: string; blockIndex: number },
  anchorKey: string | null,
  blocks: readonly InkBlock[],
  blocksByKey: ReadonlyMap<string, InkBlock>,
): StrokePlacement | null {
  const anchored = anchorKey === null ? undefined : blocksByKey.get(anchorKey);
  if (anchored) {
    const stale = anchored.fingerprint !== stroke.fingerprint;
    return { key: anchored.key, x: anchored.left, y: anchored.top, stale };
  }
  if (!stroke.fingerprint) return null;
  let best: InkBlock | null = null;
  for (const block of blocks) {
    if (block.fingerprint !== stroke.fingerprint) continue;
    const distance = Math.abs(block.index - stroke.blockIndex);
    if (!best || distance < Math.abs(best.index - stroke.blockIndex)) best = block;
  }
  return best && { key: best.key, x: best.left, y: best.top, stale: false };
}

/** The points moved so that `origin` becomes their zero; pressure kept. */
export function relativePoints(
  points: readonly InkPoint[],
  origin: { x: number; y: number },
): InkPoint[] {
  return points.map(([x, y, pressure]) => [x - origin.x, y - origin.y, pressure]);
}

function segmentDistance(a: InkPoint, b: InkPoint, x: number, y: number): number {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const lengthSquared = dx * dx + dy * dy;
  const t =
    lengthSquared === 0
      ? 0
      : Math.min(1, Math.max(0, ((x - a[0]) * dx + (y - a[1]) * dy) / lengthSquared));
  return Math.hypot(a[0] + t * dx - x, a[1] + t * dy - y);
}

/** Whether (x, y) lies within `tolerance` of the stroke's drawn width. */
export function hitStroke(
  points: readonly InkPoint[],
  width: number,
  x: number,
  y: number,
  tolerance: number,
): boolean {
  const radius = tolerance + width / 2;
  const [first] = points;
  if (!first) return false;
  if (points.length === 1) return Math.hypot(first[0] - x, first[1] - y) <= radius;
  for (let index = 1; index < points.length; index++) {
    if (segmentDistance(points[index - 1] as InkPoint, points[index] as InkPoint, x, y) <= radius)
      return true;
  }
  return false;
}
