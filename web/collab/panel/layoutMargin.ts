/** The margin's width beside the page. */
export const MARGIN_WIDTH = 296;
/** The narrowest pane that has room for the margin. */
export const MARGIN_MIN_PANE = 1000;
/** The space between two margin cards. */
export const MARGIN_GAP = 8;
/** The height a card counts as before it was measured. */
export const UNMEASURED_HEIGHT = 80;

/** A margin card: where its line wants it, and how tall it is. */
export interface MarginItem {
  id: string;
  top: number;
  height: number;
}

/**
 * Where each card goes so that none overlap. Cards keep to their lines as far as they can; the
 * selected card stays level with its line, pushing the cards after it down and those before it up.
 */
export function layoutMargin(
  items: readonly MarginItem[],
  activeId: string | null,
  gap = MARGIN_GAP,
): Map<string, number> {
  // A stable sort keeps the list order for cards on one line.
  const sorted = [...items].sort((a, b) => a.top - b.top);
  const tops = new Map<string, number>();
  const selected = sorted.findIndex((item) => item.id === activeId);
  const start = selected === -1 ? 0 : selected;
  let bottom = -Infinity;
  for (let i = start; i < sorted.length; i++) {
    const item = sorted[i]!;
    const top = i === selected ? item.top : Math.max(item.top, bottom + gap);
    tops.set(item.id, top);
    bottom = top + item.height;
  }
  if (selected > 0) {
    let next = tops.get(sorted[selected]!.id)!;
    for (let i = selected - 1; i >= 0; i--) {
      const item = sorted[i]!;
      const top = Math.min(item.top, next - gap - item.height);
      tops.set(item.id, top);
      next = top;
    }
  }
  return tops;
}
