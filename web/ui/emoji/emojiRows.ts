import type { EmojiEntry, EmojiSet } from "./emojiSet";

/** A cell of the grid: an emoji and the name it is announced by. */
export interface EmojiCell {
  emoji: string;
  name: string;
}

/** One row of the virtualised grid, with its precomputed offset. */
export type EmojiRow =
  | { kind: "header"; key: string; title: string; top: number; height: number }
  | { kind: "cells"; key: string; cells: EmojiCell[]; top: number; height: number };

/** Sizes the grid lays out with. */
export interface GridMetrics {
  columns: number;
  cell: number;
  header: number;
}

function chunk<T>(items: readonly T[], size: number): T[][] {
  const rows: T[][] = [];
  for (let i = 0; i < items.length; i += size) rows.push(items.slice(i, i + size));
  return rows;
}

/** The rows of the grid: search results without headers, or Recent and every group under headers. */
export function buildEmojiRows(
  set: EmojiSet,
  results: readonly EmojiEntry[] | null,
  recents: readonly string[],
  { columns, cell, header }: GridMetrics,
): EmojiRow[] {
  const rows: EmojiRow[] = [];
  let top = 0;
  const addCells = (key: string, cells: EmojiCell[]) => {
    chunk(cells, columns).forEach((row, index) => {
      rows.push({ kind: "cells", key: `${key}-${index}`, cells: row, top, height: cell });
      top += cell;
    });
  };
  const addHeader = (key: string, title: string) => {
    rows.push({ kind: "header", key, title, top, height: header });
    top += header;
  };
  const toCell = (entry: EmojiEntry): EmojiCell => ({ emoji: entry.emoji, name: entry.name });
  if (results) {
    addCells("results", results.map(toCell));
    return rows;
  }
  if (recents.length > 0) {
    addHeader("recent", "Recent");
    addCells(
      "recent",
      recents.map((emoji) => ({
        emoji,
        name: set.byEmoji.get(emoji.replace(/\uFE0F/g, ""))?.name ?? emoji,
      })),
    );
  }
  for (const group of set.groups) {
    addHeader(group.key, group.title);
    addCells(group.key, group.entries.map(toCell));
  }
  return rows;
}

/** The group whose header is the last one at or above the scroll position. */
export function currentGroupAt(rows: readonly EmojiRow[], scrollTop: number): string | null {
  let current: string | null = null;
  for (const row of rows) {
    if (row.kind !== "header") continue;
    if (row.top <= scrollTop + 1) current = row.key;
    else break;
  }
  return current;
}

/** The rows to render for a scroll position: the visible part with a margin of screens around it. */
export function rowsInView(
  rows: readonly EmojiRow[],
  scrollTop: number,
  viewHeight: number,
  screens = 3,
): EmojiRow[] {
  const from = scrollTop - screens * viewHeight;
  const to = scrollTop + (screens + 1) * viewHeight;
  return rows.filter((row) => row.top + row.height >= from && row.top <= to);
}
