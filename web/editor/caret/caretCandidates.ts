import { fitToText, type CaretBox, type FontMetrics } from "./caretGeometry";

/** What the caret's position offers: candidate boxes, the element whose font applies, its character. */
export interface CaretSpot {
  candidates: CaretBox[];
  element: Element | null;
  /** The character at the caret, which picks the script measured; "" when there is none. */
  char: string;
}

/** Metrics of the font an element draws a character in. */
export type MetricsOf = (element: Element, char: string) => FontMetrics;

const MAX_DESCENT = 8;

function isRtl(element: Element | null): boolean {
  if (!element) return false;
  return element.ownerDocument.defaultView?.getComputedStyle(element).direction === "rtl";
}

function boxOf(rect: DOMRect, x: number): CaretBox {
  return { x, top: rect.top, height: rect.height };
}

function textSpot(text: Text, offset: number): CaretSpot {
  const element = text.parentElement;
  const rtl = isRtl(element);
  const range = text.ownerDocument.createRange();
  const candidates: CaretBox[] = [];
  range.setStart(text, offset);
  range.collapse(true);
  for (const rect of Array.from(range.getClientRects())) candidates.push(boxOf(rect, rect.left));
  // At a wrap the collapsed range shows one line only; the neighbouring characters show both.
  if (offset > 0) {
    range.setStart(text, offset - 1);
    range.setEnd(text, offset);
    const rects = range.getClientRects();
    const last = rects[rects.length - 1];
    if (last) candidates.push(boxOf(last, rtl ? last.left : last.right));
  }
  if (offset < text.length) {
    range.setStart(text, offset);
    range.setEnd(text, offset + 1);
    const first = range.getClientRects()[0];
    if (first) candidates.push(boxOf(first, rtl ? first.right : first.left));
  }
  const char = text.data.charAt(offset > 0 ? offset - 1 : offset);
  return { candidates, element, char };
}

function lineBreakSpot(lineBreak: Element, metricsOf: MetricsOf): CaretSpot {
  const element = lineBreak.parentElement;
  const rect = lineBreak.getBoundingClientRect();
  if (!element || rect.height === 0) return { candidates: [], element, char: "" };
  const metrics = metricsOf(element, "");
  return { candidates: [fitToText(boxOf(rect, rect.left), metrics)], element, char: "" };
}

function descend(start: Node | null, toward: "first" | "last"): Text | Element | null {
  let node = start;
  for (let depth = 0; node && depth <= MAX_DESCENT; depth++) {
    if (node.nodeType === Node.TEXT_NODE) return node as Text;
    if (node.nodeName === "BR") return node as Element;
    if (!(node instanceof HTMLElement) || !node.isContentEditable) return null;
    node = toward === "first" ? node.firstChild : node.lastChild;
  }
  return null;
}

function spotAt(found: Text | Element, atEnd: boolean, metricsOf: MetricsOf): CaretSpot {
  if (found.nodeType === Node.TEXT_NODE) {
    const text = found as Text;
    return textSpot(text, atEnd ? text.length : 0);
  }
  return lineBreakSpot(found as Element, metricsOf);
}

/** Reads the candidate boxes of a collapsed selection at (node, offset). */
export function caretSpot(node: Node, offset: number, metricsOf: MetricsOf): CaretSpot {
  if (node.nodeType === Node.TEXT_NODE) return textSpot(node as Text, offset);
  const element = node instanceof Element ? node : null;
  const after = descend(node.childNodes[offset] ?? null, "first");
  const before = offset > 0 ? descend(node.childNodes[offset - 1] ?? null, "last") : null;
  for (const [found, atEnd] of [
    [after, false],
    [before, true],
  ] as const) {
    if (!found) continue;
    const spot = spotAt(found, atEnd, metricsOf);
    if (spot.candidates.length > 0) return spot;
  }
  return { candidates: [], element, char: "" };
}
