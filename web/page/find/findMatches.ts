/** Matches of a find query in a page's texts, and the stepping between them. */
import { foldQuery, foldText, type FoldedText } from "./foldText";

/** A match: the searchable text it lies in (0 is the title) and its source range there. */
export interface FindMatch {
  block: number;
  start: number;
  end: number;
}

// Each keystroke matches again over texts that mostly did not change, so their folded forms are
// kept; the cache is dropped whole once it holds more texts than a large page has blocks.
const FOLD_CACHE_MAX = 20_000;
const folds = new Map<string, FoldedText>();

function foldedOnce(text: string): FoldedText {
  let folded = folds.get(text);
  if (!folded) {
    if (folds.size >= FOLD_CACHE_MAX) folds.clear();
    folded = foldText(text);
    folds.set(text, folded);
  }
  return folded;
}

/** Every occurrence of the query in every text, left to right without overlaps. */
export function findMatches(texts: readonly string[], query: string): FindMatch[] {
  const needle = foldQuery(query);
  if (!needle) return [];
  const matches: FindMatch[] = [];
  texts.forEach((text, block) => {
    const folded = foldedOnce(text);
    for (let at = folded.text.indexOf(needle); at !== -1;) {
      const last = at + needle.length - 1;
      matches.push({ block, start: folded.starts[at] ?? 0, end: folded.ends[last] ?? 0 });
      at = folded.text.indexOf(needle, at + needle.length);
    }
  });
  return matches;
}

/** The match to stay on after the matches changed: the first at or after the previous one. */
export function keepCurrent(
  matches: readonly FindMatch[],
  previous: FindMatch | null,
  fallback = 0,
): number {
  if (matches.length === 0) return -1;
  if (!previous) return Math.min(matches.length - 1, Math.max(0, fallback));
  const index = matches.findIndex(
    (match) =>
      match.block > previous.block ||
      (match.block === previous.block && match.start >= previous.start),
  );
  return Math.max(0, index);
}

/** The next match in a direction, wrapping around at either end. */
export function stepMatch(current: number, count: number, direction: 1 | -1): number {
  if (count === 0) return -1;
  if (current === -1) return direction === 1 ? 0 : count - 1;
  return (current + direction + count) % count;
}

/** The count shown in the find bar. */
export function matchLabel(current: number, count: number, query: string): string {
  if (!foldQuery(query)) return "";
  if (count === 0) return "No results";
  return `${current + 1} of ${count}`;
}
