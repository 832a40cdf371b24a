import MiniSearch, { type Options } from "minisearch";
import type { Postings, SavedIndexHeader, SavedPage } from "./savedIndexForm";

/*
 * Every read or write the word index makes inside the search library's private fields is here.
 * Each is for speed: a cached term lookup, the library's own typo lookup, and a saved index that is
 * written and read back in small chunks rather than in one long task. They hold for the library
 * version below, which package.json pins; miniSearchInternals.test.ts fails when its shape changes.
 */

/** The search library version these reaches were written against. */
export const MINISEARCH_VERSION = "7.2.0";

/** A page as the index identifies it: the library's short number, the page id, its field lengths. */
export type IndexedPage = Pick<SavedPage, "short" | "id" | "fieldLength">;

/** The index's own counts, as the saved form's header carries them. */
export type IndexCounts = Pick<
  SavedIndexHeader,
  "documentCount" | "nextId" | "fieldIds" | "averageFieldLength" | "dirtCount"
>;

// The library keeps its terms in a radix tree; these are the parts of it used here.
interface TermTree extends Iterable<[string, Postings]> {
  fuzzyGet(key: string, maxDistance: number): Map<string, [Postings, number]>;
  fetch(key: string, initial: () => Postings): Postings;
  get(key: string): Postings | undefined;
  has(key: string): boolean;
  set(key: string, value: Postings): unknown;
  delete(key: string): void;
}

interface Internals {
  _documentCount: number;
  _nextId: number;
  _fieldIds: Record<string, number>;
  _avgFieldLength: number[];
  _dirtCount: number;
  _documentIds: Map<number, string>;
  _idToShortId: Map<string, number>;
  _fieldLength: Map<number, number[]>;
  _index: TermTree;
}

function internals<T>(mini: MiniSearch<T>): Internals {
  return mini as unknown as Internals;
}

// Adding and removing a page walk the radix tree once per word occurrence, which dominated
// indexing many pages. The tree's value per term is one stable object until the term is deleted,
// so a plain map in front of the walk answers the same; every change of a term goes through to both.
function cacheTermLookups(tree: TermTree): void {
  const cache = new Map<string, Postings>();
  const fetch = tree.fetch.bind(tree);
  const get = tree.get.bind(tree);
  const has = tree.has.bind(tree);
  const set = tree.set.bind(tree);
  const remove = tree.delete.bind(tree);
  tree.fetch = (key, initial) => {
    let value = cache.get(key);
    if (value === undefined) {
      value = fetch(key, initial);
      cache.set(key, value);
    }
    return value;
  };
  tree.get = (key) => cache.get(key) ?? get(key);
  tree.has = (key) => cache.has(key) || has(key);
  tree.set = (key, value) => {
    cache.delete(key);
    return set(key, value);
  };
  tree.delete = (key) => {
    cache.delete(key);
    remove(key);
  };
}

/** A new, empty index with cached term lookups. */
export function newMiniSearch<T>(options: Options<T>): MiniSearch<T> {
  const mini = new MiniSearch<T>(options);
  cacheTermLookups(internals(mini)._index);
  return mini;
}

/**
 * An index holding saved counts but no pages or terms yet. The library loads a saved index only
 * with every page and term in one go, too long a task for a large index.
 */
export function restoredMiniSearch<T>(
  counts: Omit<IndexCounts, "dirtCount">,
  options: Options<T>,
): MiniSearch<T> {
  const mini = MiniSearch.loadJS<T>(
    {
      documentCount: counts.documentCount,
      nextId: counts.nextId,
      documentIds: {},
      fieldIds: counts.fieldIds,
      fieldLength: {},
      averageFieldLength: counts.averageFieldLength,
      storedFields: {},
      // Postings of pages no longer held are dropped as they are read back, so nothing is dirty.
      dirtCount: 0,
      index: [],
      serializationVersion: 2,
    },
    options,
  );
  cacheTermLookups(internals(mini)._index);
  return mini;
}

/** Index terms within `maxDistance` edits of `word`, with their distance. */
export function fuzzyTerms<T>(mini: MiniSearch<T>, word: string, maxDistance: number) {
  return internals(mini)._index.fuzzyGet(word, maxDistance);
}

/** The index's counts as they stand. */
export function indexCounts<T>(mini: MiniSearch<T>): IndexCounts {
  const inner = internals(mini);
  return {
    documentCount: inner._documentCount,
    nextId: inner._nextId,
    fieldIds: inner._fieldIds,
    averageFieldLength: inner._avgFieldLength,
    dirtCount: inner._dirtCount,
  };
}

/** The index's pages, as the library numbers them. */
export function* indexedPages<T>(mini: MiniSearch<T>): Generator<IndexedPage> {
  const inner = internals(mini);
  for (const [short, id] of inner._documentIds)
    yield { short, id, fieldLength: inner._fieldLength.get(short) ?? [] };
}

/**
 * The index's terms and their postings. The library's tree walk breaks when the tree changes under
 * it, so a caller that pauses between steps stops walking once the index changed.
 */
export function indexTerms<T>(mini: MiniSearch<T>): Iterable<[string, Postings]> {
  return internals(mini)._index;
}

/** Takes a saved page back into a restored index. */
export function restorePage<T>(mini: MiniSearch<T>, page: IndexedPage): void {
  const inner = internals(mini);
  inner._documentIds.set(page.short, page.id);
  inner._idToShortId.set(page.id, page.short);
  inner._fieldLength.set(page.short, page.fieldLength);
}

/** Leaves a saved page out of a restored index: its share of the counts goes, as removal takes it. */
export function leaveOutPage<T>(mini: MiniSearch<T>, page: IndexedPage): void {
  const inner = internals(mini);
  const count = inner._documentCount;
  inner._avgFieldLength = inner._avgFieldLength.map((average, field) =>
    count <= 1 ? 0 : (average * count - (page.fieldLength[field] ?? 0)) / (count - 1),
  );
  inner._documentCount = count - 1;
}

/**
 * Takes saved terms back into a restored index, without the postings of pages it does not hold
 * (left out, or discarded before the save), so the index holds only what removal can take out.
 * The saved form puts every page before the first term.
 */
export function restoreTerms<T>(mini: MiniSearch<T>, terms: readonly [string, Postings][]): void {
  const inner = internals(mini);
  for (const [term, postings] of terms) {
    for (const [field, pages] of postings) {
      for (const short of pages.keys()) if (!inner._documentIds.has(short)) pages.delete(short);
      if (pages.size === 0) postings.delete(field);
    }
    if (postings.size > 0) inner._index.set(term, postings);
  }
}
