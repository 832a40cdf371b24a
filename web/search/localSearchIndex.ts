import type MiniSearch from "minisearch";
import type { Query, SearchResult } from "minisearch";
import {
  SAVED_INDEX_FORMAT,
  textPrint,
  type Postings,
  type SavedChunk,
  type SavedIndexHeader,
  type SavedPage,
} from "./savedIndexForm";
import type { SearchHit } from "../workspace/sessionServices";
import { buildSnippet } from "./snippet";
import {
  fuzzyTerms,
  indexCounts,
  indexedPages,
  indexTerms,
  leaveOutPage,
  newMiniSearch,
  restoredMiniSearch,
  restorePage,
  restoreTerms,
} from "./miniSearchInternals";
import {
  parseSearchQuery,
  positiveWords,
  searchTokens,
  type ParsedQuery,
  type QueryTerm,
} from "./searchText";

/** Hits answered unless the caller asks for another number. */
export const DEFAULT_HIT_LIMIT = 100;
/** Query words shorter than this match only whole index terms. */
export const PREFIX_MIN_CHARS = 2;
/** Query words shorter than this never look for typos. */
export const TYPO_MIN_CHARS = 5;
/** Typo terms tried per query word. */
export const TYPO_TERMS = 20;
/** How much a match through a typo term counts against an exact one. */
export const TYPO_WEIGHT = 0.3;
/** How much a title match counts against a body match. */
export const TITLE_WEIGHT = 3;

interface Entry {
  title: string;
  body: string;
  print: number;
}

type PageDoc = { id: string; title: string; body: string };

const MINI_OPTIONS = {
  fields: ["title", "body"],
  // A page leaves the index through the library's exact removal, with the title and text it was
  // indexed with, so no discarded page is left for the library's background clean-up. That
  // clean-up walks the term tree across pauses and fails when a page added meanwhile reshapes it.
  autoVacuum: false as const,
  tokenize: searchTokens,
  processTerm: (term: string) => term,
  searchOptions: { tokenize: searchTokens, processTerm: (term: string) => term },
};

/** In-memory full-text index over page titles and texts, with prefix and typo matching. */
export class LocalSearchIndex {
  /** Every page the library holds, with the title and text it indexed: what removing it needs. */
  private readonly entries = new Map<string, Entry>();
  private mini: MiniSearch<PageDoc> = newMiniSearch<PageDoc>(MINI_OPTIONS);
  private changes = 0;

  /** Counts every change of the index, so a save that spans pauses can tell it saw one state. */
  get revision(): number {
    return this.changes;
  }

  /** Indexes a page, or replaces it when its title or text changed. */
  set(id: string, title: string, body: string): void {
    const old = this.entries.get(id);
    if (old && old.title === title && old.body === body) return;
    this.entries.set(id, { title, body, print: textPrint(body) });
    this.changes++;
    if (old) this.mini.remove({ id, title: old.title, body: old.body });
    this.mini.add({ id, title, body });
  }

  remove(id: string): void {
    const old = this.entries.get(id);
    if (!old) return;
    this.entries.delete(id);
    this.changes++;
    this.mini.remove({ id, title: old.title, body: old.body });
  }

  clear(): void {
    this.entries.clear();
    this.mini = newMiniSearch<PageDoc>(MINI_OPTIONS);
    this.changes++;
  }

  /** The saved form's header of the index as it stands, with the number of chunks it took. */
  savedHeader(chunks: number): SavedIndexHeader {
    return { format: SAVED_INDEX_FORMAT, ...indexCounts(this.mini), chunks };
  }

  /**
   * The index's pages in chunks of `size.pages`, then its terms in chunks of about `size.postings`
   * postings, so that each chunk costs about the same to read back; `between` runs after each
   * chunk, and the chunks stop early when the index changes meanwhile.
   */
  async *savedChunks(
    size: { pages: number; postings: number },
    between: () => Promise<void>,
  ): AsyncGenerator<SavedChunk> {
    const revision = this.changes;
    const mini = this.mini;
    let pages: SavedPage[] = [];
    for (const page of indexedPages(mini)) {
      const entry = this.entries.get(page.id);
      pages.push({ ...page, title: entry?.title ?? "", text: entry?.print ?? 0 });
      if (pages.length < size.pages) continue;
      yield { pages };
      pages = [];
      await between();
      if (this.changes !== revision) return;
    }
    if (pages.length > 0) yield { pages };
    let terms: [string, Postings][] = [];
    let weight = 0;
    for (const entry of indexTerms(mini)) {
      terms.push(entry);
      for (const postings of entry[1].values()) weight += postings.size + 1;
      if (weight < size.postings) continue;
      yield { terms };
      terms = [];
      weight = 0;
      await between();
      if (this.changes !== revision) return;
    }
    if (terms.length > 0) yield { terms };
  }

  /** Starts over from a saved header: the index has its counts but no pages or terms yet. */
  restoreHeader(header: SavedIndexHeader): void {
    this.entries.clear();
    this.mini = restoredMiniSearch<PageDoc>(header, MINI_OPTIONS);
    this.changes++;
  }

  /**
   * Adds one saved chunk of pages or terms. `keep` gives the text a saved page still has, or
   * undefined when it changed or is gone: such a page is left out with its postings, so the index
   * never holds a page whose indexed text it does not know.
   */
  restoreChunk(chunk: SavedChunk, keep: (page: SavedPage) => string | undefined): void {
    if ("terms" in chunk) {
      restoreTerms(this.mini, chunk.terms);
      return;
    }
    for (const page of chunk.pages) {
      const text = keep(page);
      if (text === undefined) {
        leaveOutPage(this.mini, page);
        continue;
      }
      restorePage(this.mini, page);
      this.entries.set(page.id, { title: page.title, body: text, print: page.text });
    }
  }

  get size(): number {
    return this.entries.size;
  }

  has(id: string): boolean {
    return this.entries.has(id);
  }

  title(id: string): string | undefined {
    return this.entries.get(id)?.title;
  }

  body(id: string): string | undefined {
    return this.entries.get(id)?.body;
  }

  /** Pages that match the query, unfuzzy hits first, then title hits, then by relevance. */
  search(query: string | ParsedQuery, limit = DEFAULT_HIT_LIMIT): SearchHit[] {
    const parsed = typeof query === "string" ? parseSearchQuery(query) : query;
    if (parsed.groups.length === 0 || this.entries.size === 0) return [];
    const tree = this.queryTree(parsed);
    const needsPhraseCheck =
      parsed.groups.some(isLonePhraseGroup) ||
      parsed.excluded.some((term) => term.normalized.length > 1);
    const wanted = positiveWords(parsed);
    const hits: SearchHit[] = [];
    for (const result of this.mini.search(tree, { boost: { title: TITLE_WEIGHT } })) {
      const id = String(result.id);
      if (needsPhraseCheck && !this.passesPhrases(id, parsed)) continue;
      hits.push(toHit(id, result, wanted));
    }
    hits.sort(
      (a, b) =>
        Number(a.fuzzy) - Number(b.fuzzy) ||
        Number(b.titleHit) - Number(a.titleHit) ||
        b.score - a.score,
    );
    return hits.slice(0, limit);
  }

  /** The snippet of a page's text around the given index terms. */
  snippet(id: string, terms: readonly string[]): string | null {
    const body = this.entries.get(id)?.body;
    return body ? buildSnippet(body, terms) : null;
  }

  /** Index terms one edit away from a long query word, sharing its first letter. */
  private typoTerms(word: string): string[] {
    if (word.length < TYPO_MIN_CHARS) return [];
    const found: string[] = [];
    for (const [term, [, distance]] of fuzzyTerms(this.mini, word, 1)) {
      if (distance !== 1 || term[0] !== word[0] || term.startsWith(word)) continue;
      found.push(term);
      if (found.length === TYPO_TERMS) break;
    }
    return found;
  }

  private wordQuery(word: string): Query {
    const own: Query = {
      combineWith: "OR",
      prefix: word.length >= PREFIX_MIN_CHARS,
      queries: [word],
    };
    const typos = this.typoTerms(word);
    if (typos.length === 0) return own;
    return {
      combineWith: "OR",
      queries: [
        own,
        { combineWith: "OR", prefix: false, boostTerm: () => TYPO_WEIGHT, queries: typos },
      ],
    };
  }

  private termQuery(term: QueryTerm): Query {
    if (term.phrase) return { combineWith: "AND", prefix: false, queries: term.normalized };
    return { combineWith: "AND", queries: term.normalized.map((word) => this.wordQuery(word)) };
  }

  private queryTree(parsed: ParsedQuery): Query {
    const all: Query = {
      combineWith: "AND",
      queries: parsed.groups.map((group) => ({
        combineWith: "OR",
        queries: group.map((term) => this.termQuery(term)),
      })),
    };
    const singles = parsed.excluded.filter((term) => term.normalized.length === 1);
    if (singles.length === 0) return all;
    return {
      combineWith: "AND_NOT",
      queries: [
        all,
        ...singles.map((term): Query => ({
          combineWith: "OR",
          prefix: false,
          queries: term.normalized,
        })),
      ],
    };
  }

  private passesPhrases(id: string, parsed: ParsedQuery): boolean {
    const entry = this.entries.get(id);
    if (!entry) return false;
    const tokens = searchTokens(entry.title + "\n" + entry.body);
    for (const group of parsed.groups) {
      if (isLonePhraseGroup(group) && !holdsPhrase(tokens, (group[0] as QueryTerm).normalized))
        return false;
    }
    return !parsed.excluded.some(
      (term) => term.normalized.length > 1 && holdsPhrase(tokens, term.normalized),
    );
  }
}

function isLonePhraseGroup(group: readonly QueryTerm[]): boolean {
  return group.length === 1 && (group[0] as QueryTerm).phrase && group[0]!.normalized.length > 1;
}

/** True when the words stand in a row among the tokens. */
export function holdsPhrase(tokens: readonly string[], words: readonly string[]): boolean {
  outer: for (let i = 0; i + words.length <= tokens.length; i++) {
    for (let j = 0; j < words.length; j++) if (tokens[i + j] !== words[j]) continue outer;
    return true;
  }
  return false;
}

function toHit(id: string, result: SearchResult, wanted: readonly string[]): SearchHit {
  let titleHit = false;
  let bodyHit = false;
  for (const fields of Object.values(result.match)) {
    if (fields.includes("title")) titleHit = true;
    if (fields.includes("body")) bodyHit = true;
  }
  const terms = result.terms;
  const fuzzy = !terms.some((term) =>
    wanted.some(
      (word) => term === word || (word.length >= PREFIX_MIN_CHARS && term.startsWith(word)),
    ),
  );
  return { id, score: result.score, titleHit, bodyHit, terms, fuzzy };
}
