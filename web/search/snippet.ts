import { normalizeSearchText, WORD_PATTERN } from "./searchText";

/** Words shown before the first hit. */
export const SNIPPET_LEAD_WORDS = 6;
/** Words in one snippet. */
export const SNIPPET_WORDS = 20;

interface Word {
  start: number;
  end: number;
  hit: boolean;
}

/**
 * One line of the text around its first hit, with every hit wrapped in <b> marks; a hit is a
 * word whose normalised form is one of the terms, or passes the test given instead. The marks
 * surround raw page text: callers draw the result as text runs, never as HTML.
 */
export function buildSnippet(
  text: string,
  terms: readonly string[] | ((word: string) => boolean),
): string | null {
  if (Array.isArray(terms) && terms.length === 0) return null;
  const wanted = new Set(Array.isArray(terms) ? terms : []);
  const isHit = typeof terms === "function" ? terms : (word: string) => wanted.has(word);
  const words: Word[] = [];
  let firstHit = -1;
  let previousEnd = 0;
  for (const match of text.matchAll(WORD_PATTERN)) {
    const start = match.index;
    if (/[\r\n]/.test(text.slice(previousEnd, start))) {
      if (firstHit !== -1) break;
      words.length = 0;
    }
    previousEnd = start + match[0].length;
    const hit = isHit(normalizeSearchText(match[0]));
    words.push({ start, end: previousEnd, hit });
    if (hit && firstHit === -1) firstHit = words.length - 1;
    if (firstHit !== -1 && words.length - firstHit > SNIPPET_WORDS) break;
  }
  if (firstHit === -1) return null;
  const from = Math.max(0, firstHit - SNIPPET_LEAD_WORDS);
  const to = Math.min(words.length, from + SNIPPET_WORDS);
  let out = "";
  for (let i = from; i < to; i++) {
    const word = words[i] as Word;
    if (i > from) out += text.slice((words[i - 1] as Word).end, word.start);
    const raw = text.slice(word.start, word.end);
    out += word.hit ? `<b>${raw}</b>` : raw;
  }
  out = out.replace(/\s+/g, " ").trim();
  if (from > 0) out = "…" + out;
  if (to < words.length) out += "…";
  return out;
}
