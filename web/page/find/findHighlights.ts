/** Drawing find's matches: the browser's custom highlights where it has them, boxes otherwise. */

const ALL = "pgw-find";
const CURRENT = "pgw-find-current";
const STYLE_ID = "pgw-find-highlight-css";
const STYLE_TEXT =
  "::highlight(pgw-find){background-color:rgba(250,204,21,0.4)}::highlight(pgw-find-current){background-color:rgba(249,115,22,0.6)}";
/** Boxes drawn besides the current one; more only slow the page down. */
export const MAX_MATCH_BOXES = 1500;

interface HighlightLike {
  add(range: AbstractRange): void;
  delete(range: AbstractRange): boolean;
  priority: number;
}
interface HighlightRegistry {
  get(name: string): HighlightLike | undefined;
  set(name: string, highlight: HighlightLike): void;
}

/** The window's highlight registry, when the browser has one. */
export function highlightApi(): {
  registry: HighlightRegistry;
  make: () => HighlightLike;
} | null {
  const css = globalThis.CSS as unknown as { highlights?: HighlightRegistry } | undefined;
  const Make = (globalThis as unknown as { Highlight?: new () => HighlightLike }).Highlight;
  if (!css?.highlights || !Make) return null;
  return { registry: css.highlights, make: () => new Make() };
}

function ensureStyle(): void {
  if (document.getElementById(STYLE_ID)) return;
  const style = document.createElement("style");
  style.id = STYLE_ID;
  style.textContent = STYLE_TEXT;
  document.head.append(style);
}

function sharedHighlight(name: string, priority: number): HighlightLike | null {
  const api = highlightApi();
  if (!api) return null;
  let highlight = api.registry.get(name);
  if (!highlight) {
    highlight = api.make();
    highlight.priority = priority;
    api.registry.set(name, highlight);
  }
  return highlight;
}

/** A box over each client rectangle of a range, placed in a layer positioned at `origin`. */
export function boxesFor(
  rects: Iterable<DOMRect>,
  origin: DOMRect,
  className: string,
  limit = Infinity,
): HTMLElement[] {
  const boxes: HTMLElement[] = [];
  for (const rect of rects) {
    if (boxes.length >= limit) break;
    if (rect.width < 1 || rect.height < 1) continue;
    const box = document.createElement("div");
    box.className = className;
    box.style.left = `${rect.left - origin.left}px`;
    box.style.top = `${rect.top - origin.top}px`;
    box.style.width = `${rect.width}px`;
    box.style.height = `${rect.height}px`;
    boxes.push(box);
  }
  return boxes;
}

/** One editor's share of the page's match drawing; several editors in a window share highlights. */
export class MatchPainter {
  private ranges: Range[] = [];
  private current: Range | null = null;

  constructor(private readonly layer: HTMLElement) {}

  /** Draws the ranges, the one at `currentIndex` as current; extra boxes (the title's) as given. */
  paint(ranges: Range[], currentIndex: number, extraBoxes: HTMLElement[] = []): void {
    this.clear();
    const all = sharedHighlight(ALL, 0);
    const current = sharedHighlight(CURRENT, 1);
    if (all && current) {
      ensureStyle();
      this.ranges = ranges;
      this.current = ranges[currentIndex] ?? null;
      for (const range of ranges) all.add(range);
      if (this.current) current.add(this.current);
    } else {
      const origin = this.layer.getBoundingClientRect();
      let budget = MAX_MATCH_BOXES;
      ranges.forEach((range, index) => {
        const isCurrent = index === currentIndex;
        const boxes = boxesFor(
          range.getClientRects(),
          origin,
          isCurrent ? "pgw-find-hit current" : "pgw-find-hit",
          isCurrent ? Infinity : budget,
        );
        if (!isCurrent) budget -= boxes.length;
        this.layer.append(...boxes);
      });
    }
    this.layer.append(...extraBoxes);
  }

  clear(): void {
    const all = sharedHighlight(ALL, 0);
    const current = sharedHighlight(CURRENT, 1);
    for (const range of this.ranges) all?.delete(range);
    if (this.current) current?.delete(this.current);
    this.ranges = [];
    this.current = null;
    this.layer.replaceChildren();
  }
}
