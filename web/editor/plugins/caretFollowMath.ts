/** Space kept between the caret and the edges of what is visible. */
export const CARET_MARGIN = 16;

/** The band of the screen, in window coordinates, where text can be seen. */
export interface VisibleArea {
  top: number;
  bottom: number;
}

/** What is visible: the scroller, the visual viewport and the window above the bottom bars. */
export function visibleArea(input: {
  scroller: { top: number; bottom: number } | null;
  innerHeight: number;
  viewport: { offsetTop: number; height: number } | null;
  bottomInset: number;
}): VisibleArea {
  const { scroller, innerHeight, viewport, bottomInset } = input;
  const top = Math.max(scroller?.top ?? 0, viewport?.offsetTop ?? 0, 0);
  const bottom = Math.min(
    scroller?.bottom ?? innerHeight,
    viewport ? viewport.offsetTop + viewport.height : innerHeight,
    Math.max(0, innerHeight - bottomInset),
  );
  return { top, bottom };
}

/** How far to scroll so the caret sits inside the area's band, margins kept; 0 when it does. */
export function caretScrollDelta(
  caret: { top: number; bottom: number },
  area: VisibleArea,
  margin = CARET_MARGIN,
): number {
  const low = area.top + margin;
  const high = area.bottom - margin;
  if (high <= low) return 0;
  if (caret.bottom > high) return caret.bottom - high;
  if (caret.top < low) return caret.top - low;
  return 0;
}

/** Room to add below the text so its end can scroll above the keyboard and bars. */
export function bottomRoom(
  scrollerBottom: number,
  area: VisibleArea,
  margin = CARET_MARGIN,
): number {
  return scrollerBottom > area.bottom ? Math.ceil(scrollerBottom - area.bottom + margin) : 0;
}
