import type * as Y from "yjs";

/** How many documents stay loaded; beyond this the least recently used one is dropped. */
export const CACHED_DOCUMENTS = 1000;

/** A loaded document with the stored bookkeeping its writes need, so none of it is read back. */
export interface LoadedDocument {
  doc: Y.Doc;
  /** The stored seq. */
  seq: number;
  /** Updates logged after the compacted base, and their bytes. */
  logCount: number;
  logBytes: number;
  /** Bytes of the compacted base state. */
  baseBytes: number;
}

/**
 * Loaded documents that match their stored state plus the writes still waiting for their batch,
 * so a sync does not parse the whole state again. Only this process writes the database, and
 * every write either commits the cached document's state or drops it from here. A document
 * with waiting writes is never evicted: reloading it would lose them.
 */
export class DocumentCache {
  private readonly docs = new Map<string, LoadedDocument>();

  constructor(
    private readonly pinned: (id: string) => boolean = () => false,
    private readonly capacity = CACHED_DOCUMENTS,
  ) {}

  /** The loaded document, marked as recently used. */
  take(id: string): LoadedDocument | undefined {
    const loaded = this.docs.get(id);
    if (loaded) {
      this.docs.delete(id);
      this.docs.set(id, loaded);
    }
    return loaded;
  }

  /** The loaded document, left where it is in the eviction order. */
  peek(id: string): LoadedDocument | undefined {
    return this.docs.get(id);
  }

  keep(id: string, loaded: LoadedDocument): void {
    const previous = this.docs.get(id);
    if (previous && previous.doc !== loaded.doc) previous.doc.destroy();
    this.docs.delete(id);
    this.docs.set(id, loaded);
    let excess = this.docs.size - this.capacity;
    for (const [oldest, old] of this.docs) {
      if (excess <= 0) break;
      if (this.pinned(oldest)) continue;
      this.docs.delete(oldest);
      old.doc.destroy();
      excess -= 1;
    }
  }

  drop(id: string): void {
    this.docs.get(id)?.doc.destroy();
    this.docs.delete(id);
  }
}
