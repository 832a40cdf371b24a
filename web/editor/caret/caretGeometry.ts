/** One place the caret could be drawn, in window coordinates. */
export interface CaretBox {
  x: number;
  top: number;
  height: number;
}

/** How a font's line box and its glyphs sit against each other at one size and script. */
export interface FontMetrics {
  /** Height of the line box of the full family, Arabic fallback included. */
  boxH: number;
  /** Height of the glyphs actually drawn for the script at the caret. */
  glyphH: number;
  /** How far the glyphs' baseline sits below the box's baseline. */
  shift: number;
}

/** Which line a position on a soft wrap belongs to: the later, the earlier, or the one under a pointer. */
export type CaretAffinity =
  { kind: "downstream" } | { kind: "upstream" } | { kind: "point"; y: number; at: number };

/** The box and layout of a block that holds no text, as read from the page. */
export interface EmptyBlockLayout {
  left: number;
  right: number;
  top: number;
  width: number;
  height: number;
  paddingLeft: number;
  paddingRight: number;
  paddingTop: number;
  /** NaN when the line height is "normal". */
  lineHeight: number;
  rtl: boolean;
}

/** Heights closer than this count as the same. */
const FIT_SLACK_PX = 1.5;
/** Tops closer than this are the same line. */
const SAME_LINE_PX = 2;
/** A pointer's line stays the pointer's line for this long after the caret moved. */
export const POINT_FRESH_MS = 1000;

/** Height of text of a font size when it cannot be measured. */
export function textHeight(fontSize: number): number {
  return Math.round(1.18 * fontSize * 10) / 10;
}

/** Metrics guessed from the font size alone, for fonts the probe could not measure. */
export function estimatedTextBox(fontSize: number): FontMetrics {
  const height = textHeight(fontSize);
  return { boxH: height, glyphH: height, shift: 0 };
}

/** Shrinks a line box to the glyphs it holds, keeping its x. */
export function fitToText(rect: CaretBox, metrics: FontMetrics): CaretBox {
  const base =
    Math.abs(rect.height - metrics.boxH) <= FIT_SLACK_PX
      ? rect.top
      : rect.top + (rect.height - metrics.boxH) / 2;
  return { x: rect.x, top: base + metrics.shift, height: metrics.glyphH };
}

function fitsGlyphs(rect: CaretBox, metrics: FontMetrics): boolean {
  return rect.height - metrics.glyphH <= FIT_SLACK_PX;
}

/**
 * Brings every candidate to glyph height: a tall one borrows the top and height of a fitting
 * candidate whose middle lies inside it, else is fitted to the text.
 */
export function fitCandidates(candidates: CaretBox[], metrics: FontMetrics): CaretBox[] {
  const fitting = candidates.filter((rect) => rect.height > 0 && fitsGlyphs(rect, metrics));
  return candidates.map((rect) => {
    if (fitsGlyphs(rect, metrics)) return rect;
    const inside = fitting.find((other) => {
      const middle = other.top + other.height / 2;
      return middle >= rect.top && middle <= rect.top + rect.height;
    });
    return inside
      ? { x: rect.x, top: inside.top, height: inside.height }
      : fitToText(rect, metrics);
  });
}

function distinctLines(candidates: CaretBox[]): CaretBox[] {
  const lines: CaretBox[] = [];
  for (const rect of candidates) {
    if (!(rect.height > 0.5) || !Number.isFinite(rect.x) || !Number.isFinite(rect.top)) continue;
    if (!lines.some((line) => Math.abs(line.top - rect.top) <= SAME_LINE_PX)) lines.push(rect);
  }
  return lines.sort((a, b) => a.top - b.top);
}

/** The candidate on the line the affinity asks for; null when none is drawable. */
export function pickCaretLine(candidates: CaretBox[], affinity: CaretAffinity): CaretBox | null {
  const lines = distinctLines(candidates);
  if (lines.length <= 1) return lines[0] ?? null;
  if (affinity.kind === "upstream") return lines[0]!;
  if (affinity.kind === "downstream") return lines[lines.length - 1]!;
  const { y } = affinity;
  const under = lines.find(
    (line) => y >= line.top - SAME_LINE_PX && y <= line.top + line.height + SAME_LINE_PX,
  );
  if (under) return under;
  const distance = (line: CaretBox) => Math.abs(line.top + line.height / 2 - y);
  return lines.reduce((best, line) => (distance(line) < distance(best) ? line : best));
}

/**
 * The affinity to draw with once the caret's position changed: a stale pointer line gives way to
 * downstream; a fresh one becomes upstream or downstream by the line it picked, so later redraws
 * keep that line without the pointer.
 */
export function settleAffinity(
  affinity: CaretAffinity,
  candidates: CaretBox[],
  now: number,
): CaretAffinity {
  if (affinity.kind !== "point") return affinity;
  if (now - affinity.at > POINT_FRESH_MS) return { kind: "downstream" };
  const pointed = pickCaretLine(candidates, affinity);
  const upstream = pickCaretLine(candidates, { kind: "upstream" });
  return pointed && pointed === upstream ? { kind: "upstream" } : { kind: "downstream" };
}

/** The key press's say on the affinity: null for a modifier key alone, which leaves it as it is. */
export function affinityOfKey(
  key: { key: string; ctrlKey: boolean; metaKey: boolean },
  rtl: boolean,
): CaretAffinity | null {
  if (key.key === "Shift" || key.key === "Control" || key.key === "Alt" || key.key === "Meta")
    return null;
  const lineEnd =
    key.key === "End" ||
    (key.ctrlKey && key.key.toLowerCase() === "e") ||
    (key.metaKey && key.key === (rtl ? "ArrowLeft" : "ArrowRight"));
  return lineEnd ? { kind: "upstream" } : { kind: "downstream" };
}

/** The caret of a block without text: at its start edge, centred in one line; null without a size. */
export function emptyBlockCaret(block: EmptyBlockLayout, metrics: FontMetrics): CaretBox | null {
  if (block.width === 0 && block.height === 0) return null;
  const lineHeight = Number.isFinite(block.lineHeight) ? block.lineHeight : metrics.boxH;
  return {
    x: block.rtl ? block.right - block.paddingRight : block.left + block.paddingLeft,
    top: block.top + block.paddingTop + (lineHeight - metrics.boxH) / 2 + metrics.shift,
    height: metrics.glyphH,
  };
}

/** Whether a CSS colour draws nothing: empty, "transparent", or rgb()/rgba() with zero alpha. */
export function isTransparentColor(color: string): boolean {
  const value = color.trim().toLowerCase();
  if (value === "" || value === "transparent") return true;
  const match = /^rgba?\((.*)\)$/.exec(value);
  if (!match) return false;
  const alpha = match[1]!.split(/[\s,/]+/).filter(Boolean)[3];
  return alpha !== undefined && parseFloat(alpha) === 0;
}
