import * as Y from "yjs";
import { pagesMap, sectionsMap } from "./document";
import { DEFAULT_PAGE_SETTINGS, type PageEntry } from "./pages";

/** Stored page fields as any client might have written them, for building test workspaces. */
export type StoredFields = Record<string, unknown>;

/** A workspace document holding the given raw pages and sections. */
export function workspaceWith(
  pages: Record<string, StoredFields>,
  sections: Record<string, StoredFields> = {},
): Y.Doc {
  const ws = new Y.Doc();
  ws.transact(() => {
    for (const [id, fields] of Object.entries(pages)) {
      pagesMap(ws).set(id, new Y.Map<unknown>(Object.entries(fields)));
    }
    for (const [id, fields] of Object.entries(sections)) {
      sectionsMap(ws).set(id, new Y.Map<unknown>(Object.entries(fields)));
    }
  });
  return ws;
}

/** Brings two documents to the same state, as a sync round would. */
export function exchange(a: Y.Doc, b: Y.Doc): void {
  Y.applyUpdate(b, Y.encodeStateAsUpdate(a, Y.encodeStateVector(b)));
  Y.applyUpdate(a, Y.encodeStateAsUpdate(b, Y.encodeStateVector(a)));
}

/** A copy of a document with its own client id, as another device would hold it. */
export function replicaOf(doc: Y.Doc): Y.Doc {
  const copy = new Y.Doc();
  Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
  return copy;
}

/** Small deterministic random numbers, so that a failing seed can be replayed. */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A page's read form with every field at its plain default, for tests and benchmarks. */
export function testPageEntry(id: string, fields: Partial<PageEntry> = {}): PageEntry {
  return {
    ...DEFAULT_PAGE_SETTINGS,
    id,
    parentId: null,
    sortKey: "a",
    title: "",
    icon: null,
    favorite: false,
    deletedAt: null,
    createdAt: "2026-01-01T00:00:00.000Z",
    editedAt: null,
    cover: null,
    iconImage: null,
    sectionId: null,
    kind: null,
    template: false,
    dailyDate: null,
    dailyParent: false,
    ...fields,
  };
}
