/** The words every local search shares: normalised text, search tokens and the query language. */

/** A word: a run of Unicode letters, marks and digits. */
export const WORD_PATTERN = /[\p{L}\p{M}\p{N}]+/gu;

/** Characters of a query that are read; the rest is ignored. */
export const QUERY_CHARS = 500;
/** Terms kept from one query. */
export const MAX_QUERY_TERMS = 12;
/** Words kept from one term. */
export const TERM_WORDS = 8;
/** Characters kept of one word. */
export const WORD_CHARS = 64;

// Tatweel and the Arabic vowel and Quranic marks that users type inconsistently.
const ARABIC_MARKS =
  /\u0640|[\u064B-\u065F]|\u0670|[\u06D6-\u06DC]|[\u06DF-\u06E8]|[\u06EA-\u06ED]/g;
const ALEF_FORMS = /[\u0622\u0623\u0625\u0671]/g;

// Printable ASCII is its own NFKC form and holds no Arabic; most words are, and are folded often.
const ASCII_ONLY = /^[\t\n\r -~]*$/;

/** Text folded so that the ways users type one word compare equal. */
export function normalizeSearchText(text: string): string {
  if (ASCII_ONLY.test(text)) return text.toLowerCase();
  let folded: string;
  try {
    folded = text.normalize("NFKC");
  } catch {
    folded = text;
  }
  return folded
    .toLowerCase()
    .replace(ARABIC_MARKS, "")
    .replace(ALEF_FORMS, "\u0627")
    .replace(/\u0649/g, "\u064A")
    .replace(/\u0629/g, "\u0647");
}

/** The words of the normalised text, in order. */
export function searchTokens(text: string): string[] {
  return normalizeSearchText(text).match(WORD_PATTERN) ?? [];
}

/** One term of a query. */
export interface QueryTerm {
  words: string[];
  normalized: string[];
  phrase: boolean;
  negate: boolean;
}

/** A query: every group must match (any term of a group may), no excluded term may. */
export interface ParsedQuery {
  groups: QueryTerm[][];
  excluded: QueryTerm[];
}

interface RawTerm {
  text: string;
  phrase: boolean;
  negate: boolean;
}

function isSpace(char: string | undefined): boolean {
  return char !== undefined && /\s/.test(char);
}

// "-" excludes only where a raw term begins, so "e-mail" stays one term.
function rawTerms(text: string): RawTerm[] {
  const terms: RawTerm[] = [];
  let i = 0;
  while (i < text.length) {
    if (isSpace(text[i])) {
      i++;
      continue;
    }
    let negate = false;
    if (text[i] === "-" && i + 1 < text.length && !isSpace(text[i + 1])) {
      negate = true;
      i++;
    }
    if (text[i] === '"') {
      const end = text.indexOf('"', i + 1);
      const stop = end === -1 ? text.length : end;
      terms.push({ text: text.slice(i + 1, stop), phrase: true, negate });
      i = stop + 1;
      continue;
    }
    let stop = i;
    while (stop < text.length && !isSpace(text[stop]) && text[stop] !== '"') stop++;
    terms.push({ text: text.slice(i, stop), phrase: false, negate });
    i = stop;
  }
  return terms;
}

function buildTerm(raw: RawTerm): QueryTerm | null {
  let folded: string;
  try {
    folded = raw.text.normalize("NFKC");
  } catch {
    folded = raw.text;
  }
  const words: string[] = [];
  const normalized: string[] = [];
  for (const word of (folded.toLowerCase().match(WORD_PATTERN) ?? []).slice(0, TERM_WORDS)) {
    const cut = word.slice(0, WORD_CHARS);
    const norm = normalizeSearchText(cut);
    if (norm === "") continue;
    words.push(cut);
    normalized.push(norm);
  }
  if (words.length === 0) return null;
  return { words, normalized, phrase: raw.phrase, negate: raw.negate };
}

/** Reads the search box's query language: "quoted phrases", -excluded terms and OR. */
export function parseSearchQuery(text: string): ParsedQuery {
  const groups: QueryTerm[][] = [];
  const excluded: QueryTerm[] = [];
  let joinNext = false;
  let accepted = 0;
  for (const raw of rawTerms(text.slice(0, QUERY_CHARS))) {
    if (accepted >= MAX_QUERY_TERMS) break;
    if (!raw.phrase && !raw.negate && raw.text.toLowerCase() === "or") {
      if (groups.length > 0) joinNext = true;
      continue;
    }
    const term = buildTerm(raw);
    if (!term) continue;
    accepted++;
    if (term.negate) {
      excluded.push(term);
      continue;
    }
    const last = groups[groups.length - 1];
    if (joinNext && last) last.push(term);
    else groups.push([term]);
    joinNext = false;
  }
  return { groups, excluded };
}

/** True when the query asks for something, not only for what to leave out. */
export function hasPositiveTerms(query: ParsedQuery): boolean {
  return query.groups.length > 0;
}

/** The normalised words of every wanted term. */
export function positiveWords(query: ParsedQuery): string[] {
  return query.groups.flatMap((group) => group.flatMap((term) => term.normalized));
}
