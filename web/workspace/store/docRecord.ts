/** The text forms last derived from a page document. */
export interface DerivedText {
  plainText: string;
  markdown: string;
}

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

declare const storedMark: unique symbol;
/** A value read back from the browser database that has not been checked yet. */
export type StoredValue = { readonly [storedMark]: true };

// An empty update: the state of a document with no content; no longer state is content-free.
const EMPTY_STATE = [0, 0];

/** A fresh record for a document that has never been stored. */
export function emptyRecord(): DocRecord {
  return {
    state: new Uint8Array(EMPTY_STATE),
    serverStateVector: null,
    dirty: false,
    seq: 0,
    derived: null,
    derivedDirty: false,
    searchText: null,
  };
}

/** True when the record's state holds no content. */
export function isEmptyState(record: DocRecord): boolean {
  return record.state.length <= EMPTY_STATE.length;
}

function readDerived(value: unknown): DerivedText | null {
  if (typeof value !== "object" || value === null) return null;
  const { plainText, markdown } = value as Record<string, unknown>;
  return typeof plainText === "string" && typeof markdown === "string"
    ? { plainText, markdown }
    : null;
}

/** The record as stored, or null when the value has no document state; other bad fields read as their empty values. */
export function parseDocRecord(value: StoredValue | undefined): DocRecord | null {
  if (typeof value !== "object" || value === null) return null;
  const raw = value as unknown as Record<string, unknown>;
  if (!(raw.state instanceof Uint8Array)) return null;
  const seq = raw.seq;
  return {
    state: raw.state,
    serverStateVector: raw.serverStateVector instanceof Uint8Array ? raw.serverStateVector : null,
    dirty: raw.dirty === true,
    seq: typeof seq === "number" && Number.isSafeInteger(seq) && seq >= 0 ? seq : 0,
    derived: readDerived(raw.derived),
    derivedDirty: raw.derivedDirty === true,
    searchText: typeof raw.searchText === "string" ? raw.searchText : null,
  };
}
