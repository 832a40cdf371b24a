import type { DerivedText } from "./httpTransport";
import type { MetaStore } from "./metaStore";

/** The stored record of one shared document. */
export interface DocRecord {
  state: Uint8Array;
  serverStateVector: Uint8Array | null;
  dirty: boolean;
  seq: number;
  derived: DerivedText | null;
  derivedDirty: boolean;
  searchText: string | null;
}

/** The local document store as the sync service uses it. */
export interface DocStore extends MetaStore {
  load(id: string): Promise<DocRecord | null>;
  save(id: string, record: DocRecord): Promise<void>;
  delete(id: string): Promise<void>;
  listDirty(): Promise<string[]>;
}

/** A fresh record: the empty update and nothing else. */
export function emptyRecord(): DocRecord {
  return {
    state: new Uint8Array([0, 0]),
    serverStateVector: null,
    dirty: false,
    seq: 0,
    derived: null,
    derivedDirty: false,
    searchText: null,
  };
}
