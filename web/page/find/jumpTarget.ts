/** Where a search result's jump lands in the page: the hit that best fits its snippet. */
import { parseSearchQuery } from "../../search/searchText";
import type { FindMatch } from "./findMatches";
import { foldText, type FoldedText } from "./foldText";

/** The part of a jump that names text: the search words and the result's snippet. */
export interface TextJump {
  query: string;
  /** Page text with hits wrapped in <b> marks; the marks are markers, the rest is text. */
  snippet?: string;
}

interface SnippetPart {
  text: string;
  hit: boolean;
}

const CONTEXT_WORDS = 3;
const PHRASE_MOST_WORDS = 8;
const PHRASE_LEAST_WORDS = 3;
const PHRASE_SPAN = 160;
const WORD_CHAR = /[\p{L}\p{M}\p{N}]/u;
const ELLIPSIS = /…/g;

function snippetParts(snippet: string): SnippetPart[] {
  const parts: SnippetPart[] = [];
  const marks = /<b>([\s\S]*?)<\/b>/g;
  let at = 0;
  for (const mark of snippet.matchAll(marks)) {
    parts.push({ text: snippet.slice(at, mark.index), hit: false });
    parts.push({ text: mark[1] ?? "", hit: true });
    at = mark.index + mark[0].length;
  }
  parts.push({ text: snippet.slice(at), hit: false });
  return parts;
}

const fold = (text: string) => foldText(text.replace(ELLIPSIS, " ")).text.trim();
const foldedWords = (text: string) => fold(text).split(" ").filter(Boolean);

/** The texts a jump looks for: its snippet's hits, else its query's terms; no repeats. */
export function jumpTerms(jump: TextJump): string[] {
  const hits = snippetParts(jump.snippet ?? "")
    .filter((part) => part.hit)
    .map((part) => fold(part.text))
    .filter(Boolean);
  if (hits.length > 0) return [...new Set(hits)];
  const terms = parseSearchQuery(jump.query).groups.flatMap((group) =>
    group.flatMap((term) => (term.phrase ? [term.normalized.join(" ")] : term.normalized)),
  );
  return [...new Set(terms)];
}

function snippetContext(parts: readonly SnippetPart[]): { before: string; after: string } {
  const at = parts.findIndex((part) => part.hit && fold(part.text));
  if (at === -1) return { before: "", after: "" };
  const hit = fold(parts[at]?.text ?? "");
  const lead = foldedWords(
    parts
      .slice(0, at)
      .map((part) => part.text)
      .join(" "),
  );
  const tail = foldedWords(
    parts
      .slice(at + 1)
      .map((part) => part.text)
      .join(" "),
  );
  return {
    before: lead.length ? `${lead.slice(-CONTEXT_WORDS).join(" ")} ${hit}` : "",
    after: tail.length ? `${hit} ${tail.slice(0, CONTEXT_WORDS).join(" ")}` : "",
  };
}

const toSource = (folded: FoldedText, block: number, start: number, end: number): FindMatch => ({
  block,
  start: folded.starts[start] ?? 0,
  end: folded.ends[end - 1] ?? 0,
});

function wordEnd(text: string, from: number): number {
  let end = from;
  while (end < text.length && WORD_CHAR.test(text[end] as string)) end++;
  return end;
}

function bestOccurrence(
  folded: readonly FoldedText[],
  terms: readonly string[],
  context: { before: string; after: string },
): FindMatch | null {
  let best: FindMatch | null = null;
  let bestScore = -1;
  folded.forEach((block, index) => {
    const text = block.text;
    const present = terms.filter((term) => text.includes(term)).length;
    for (const term of terms) {
      for (let at = text.indexOf(term); at !== -1; at = text.indexOf(term, at + 1)) {
        const end = at + term.length;
        let score = 10 * present;
        if (at === 0 || !WORD_CHAR.test(text[at - 1] as string)) score += 5;
        if (context.before && text.slice(0, end).endsWith(context.before)) score += 100;
        if (context.after && text.startsWith(context.after, at)) score += 100;
        if (score > bestScore) {
          bestScore = score;
          best = toSource(block, index, at, wordEnd(text, end));
        }
      }
    }
  });
  return best;
}

function phraseFallback(folded: readonly FoldedText[], snippet: string): FindMatch | null {
  const plain = fold(
    snippetParts(snippet)
      .map((part) => part.text)
      .join(" "),
  );
  const words = plain.split(" ").filter(Boolean);
  for (let n = Math.min(PHRASE_MOST_WORDS, words.length); n >= PHRASE_LEAST_WORDS; n--) {
    const phrase = words.slice(0, n).join(" ");
    for (const [index, block] of folded.entries()) {
      const at = block.text.indexOf(phrase);
      if (at === -1) continue;
      const span = Math.max(phrase.length, Math.min(plain.length, PHRASE_SPAN));
      return toSource(block, index, at, Math.min(block.text.length, at + span));
    }
  }
  return null;
}

/** The range a text jump lands on, or null while the page does not hold its words. */
export function pickJumpTarget(texts: readonly string[], jump: TextJump): FindMatch | null {
  const folded = texts.map((text) => foldText(text));
  const parts = snippetParts(jump.snippet ?? "");
  const found = bestOccurrence(folded, jumpTerms(jump), snippetContext(parts));
  if (found) return found;
  return jump.snippet ? phraseFallback(folded, jump.snippet) : null;
}
