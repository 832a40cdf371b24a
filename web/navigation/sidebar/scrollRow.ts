/** How long after a request a row is measured, so it has been drawn. */
export const SCROLL_ROW_DELAY_MS = 50;
const MARGIN = 8;

/** How far the tree scrolls so the row shows, with a margin; 0 when it shows already. */
export function scrollDelta(
  row: { top: number; bottom: number },
  view: { top: number; bottom: number },
): number {
  if (row.top < view.top) return row.top - view.top - MARGIN;
  if (row.bottom > view.bottom) return row.bottom - view.bottom + MARGIN;
  return 0;
}

/** Scrolls the tree so the page's row shows, once it is drawn. */
export function scrollRowIntoView(tree: HTMLElement | null, pageId: string): void {
  setTimeout(() => {
    const row = tree?.querySelector(`[data-row-id="${CSS.escape(pageId)}"]`);
    if (!tree || !row) return;
    const delta = scrollDelta(row.getBoundingClientRect(), tree.getBoundingClientRect());
    if (delta !== 0) tree.scrollBy({ top: delta });
  }, SCROLL_ROW_DELAY_MS);
}
