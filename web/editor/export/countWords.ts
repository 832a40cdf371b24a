// A word is a run of letters, digits and combining marks; a single apostrophe, hyphen or full
// stop between two such runs keeps them one word ("don't", "well-known", "e.g").
const WORD_RE = /[\p{L}\p{N}\p{M}]+(?:['\u2019\-.][\p{L}\p{N}\p{M}]+)*/gu;

/** The number of words in a text. */
export function countWords(text: string): number {
  return text.match(WORD_RE)?.length ?? 0;
}
