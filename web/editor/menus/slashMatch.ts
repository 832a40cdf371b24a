import type { SlashItem } from "./slashItems";

const SEPARATORS = /[\s_-]+/g;

const normalise = (text: string) => text.toLowerCase().replace(SEPARATORS, "");

/** How well a query matches a text: whole, prefix, word prefix, inner, letters in order, or not (0). */
export function matchScore(query: string, text: string): number {
  const q = normalise(query);
  if (q === "") return 1;
  const s = normalise(text);
  if (s === q) return 1000;
  if (s.startsWith(q)) return 800 - (s.length - q.length);
  if (
    text
      .toLowerCase()
      .split(SEPARATORS)
      .some((word) => word.startsWith(q))
  )
    return 600 - s.length;
  const at = s.indexOf(q);
  if (at >= 0) return 400 - at;
  let from = 0;
  let skipped = 0;
  for (const letter of q) {
    const found = s.indexOf(letter, from);
    if (found < 0) return 0;
    skipped += found - from;
    from = found + 1;
  }
  return Math.max(1, 200 - 10 * skipped);
}

/** The entries that match a query, best first; ties keep their list order. */
export function filterSlashItems<T extends SlashItem>(query: string, items: readonly T[]): T[] {
  if (normalise(query) === "") return [...items];
  return items
    .map((item, index) => ({
      item,
      index,
      score: Math.max(
        matchScore(query, item.label),
        ...item.aliases.map((alias) => matchScore(query, alias) - 1),
      ),
    }))
    .filter((entry) => entry.score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map((entry) => entry.item);
}
