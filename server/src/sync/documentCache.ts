import type * as Y from "yjs";
import type { Db } from "../db/database.js";

/** How many documents stay loaded; beyond this the least recently used one is dropped. */
export const CACHED_DOCUMENTS = 1000;

/**
 * Loaded documents that match their stored state, so a sync does not parse the whole state
 * again. Only this process writes the database, and every write either commits the cached
 * document's state or drops it from here, which keeps the two equal.
 */
export class DocumentCache {
  private readonly docs = new Map<string, Y.Doc>();

  constructor(private readonly capacity = CACHED_DOCUMENTS) {}

  /** The loaded document, marked as recently used. */
  take(id: string): Y.Doc | undefined {
    const doc = this.docs.get(id);
    if (doc) {
      this.docs.delete(id);
      this.docs.set(id, doc);
    }
    return doc;
  }

  keep(id: string, doc: Y.Doc): void {
    this.docs.delete(id);
    this.docs.set(id, doc);
    for (const [oldest, old] of this.docs) {
      if (this.docs.size <= this.capacity) break;
      this.docs.delete(oldest);
      old.destroy();
    }
  }

  drop(id: string): void {
    this.docs.get(id)?.destroy();
    this.docs.delete(id);
  }
}

const caches = new WeakMap<Db, DocumentCache>();

/** The cache that belongs to one database. */
export function documentCache(db: Db): DocumentCache {
  let cache = caches.get(db);
  if (!cache) {
    cache = new DocumentCache();
    caches.set(db, cache);
  }
  return cache;
}
