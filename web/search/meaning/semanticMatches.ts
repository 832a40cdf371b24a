/** Lowest score a page needs to count as found by meaning. */
export const SEMANTIC_MIN_SCORE = 0.65;
/** How far below the best hit another hit may score. */
export const SEMANTIC_MAX_GAP = 0.06;
/** Characters of the trimmed query before search by meaning runs. */
export const SEMANTIC_MIN_QUERY_LENGTH = 3;
/** Longest snippet cut from a device hit's chunk. */
export const CHUNK_SNIPPET_CHARS = 180;

/** The hits strong enough to show: above the floor and close to the best, in their order. */
export function semanticMatches<T extends { score: number }>(
  hits: readonly T[],
  minScore = SEMANTIC_MIN_SCORE,
  maxGap = SEMANTIC_MAX_GAP,
): T[] {
  if (hits.length === 0) return [];
  const best = Math.max(...hits.map((hit) => hit.score));
  const floor = Math.max(minScore, best - maxGap);
  return hits.filter((hit) => hit.score >= floor);
}

export function wantsSemantic(query: string): boolean {
  return query.trim().length >= SEMANTIC_MIN_QUERY_LENGTH;
}

/** A line of the chunk's text to show under a device hit, cut at a word where one is near the end. */
export function chunkSnippet(text: string, start: number, end: number): string | undefined {
  if (!(start >= 0 && start < end && start < text.length)) return undefined;
  const piece = text
    .slice(start, Math.min(end, start + CHUNK_SNIPPET_CHARS * 2))
    .replace(/\s+/g, " ")
    .trim();
  if (piece === "") return undefined;
  if (piece.length <= CHUNK_SNIPPET_CHARS) return piece;
  let cut = piece.slice(0, CHUNK_SNIPPET_CHARS);
  const space = cut.lastIndexOf(" ");
  if (space > CHUNK_SNIPPET_CHARS / 2) cut = cut.slice(0, space);
  return `${cut.trimEnd()}…`;
}
