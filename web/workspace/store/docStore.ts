import { unwrap } from "idb";
import { emptyRecord, parseDocRecord, type DocRecord, type StoredValue } from "./docRecord";
import { keyValueDatabase, type KeyValueDatabase } from "./databases";

/** Prefix of the "meta" key that marks a document as waiting for upload. */
export const DIRTY_PREFIX = "dirty:";

/** One entry of the local search copies. */
export interface SearchText {
  id: string;
  text: string;
}

/** The signed-in user's local document store. */
export interface DocStore {
  load(id: string): Promise<DocRecord | null>;
  save(id: string, record: DocRecord): Promise<void>;
  saveNow(records: ReadonlyMap<string, DocRecord>): void;
  delete(id: string): Promise<void>;
  listDirty(): Promise<string[]>;
  listSearchTexts(): Promise<SearchText[]>;
  getMeta(key: string): Promise<StoredValue | null>;
  setMeta(key: string, value: unknown): Promise<void>;
  clear(): Promise<void>;
  emptyRecord(): DocRecord;
}

// Keys that sort between these two are exactly the keys that begin with the dirty prefix.
const DIRTY_RANGE = (): IDBKeyRange => IDBKeyRange.bound(DIRTY_PREFIX, "dirty;", false, true);

async function put(db: KeyValueDatabase, key: string, value: unknown): Promise<void> {
  await (await db.connection()).put(db.storeName, value, key);
}

async function remove(db: KeyValueDatabase, key: string): Promise<void> {
  await (await db.connection()).delete(db.storeName, key);
}

/**
 * Starts one write transaction on an open database and commits it at once, so that it lands even
 * when the page goes away before any callback could run.
 */
function writeNow(db: KeyValueDatabase, write: (store: IDBObjectStore) => void): void {
  const connection = db.opened();
  if (!connection) return;
  try {
    const tx = unwrap(connection).transaction(db.storeName, "readwrite");
    write(tx.objectStore(db.storeName));
    tx.commit();
  } catch {
    // The browser is closing the connection: nothing more can be written from this page.
  }
}

/**
 * Opens the user's document store. The databases open on first use; every read-modify-write of a
 * record must be chained per document by the caller, since the store takes no locks.
 */
export async function openDocStore(userId: string): Promise<DocStore> {
  const docs = keyValueDatabase(userId, "docs");
  const meta = keyValueDatabase(userId, "meta");
  const search = keyValueDatabase(userId, "search");
  // What the "search" store is known to hold per id: the text, null for nothing, absent for unknown.
  const searchCache = new Map<string, string | null>();

  return {
    emptyRecord,

    async load(id) {
      const value = (await (await docs.connection()).get(docs.storeName, id)) as
        StoredValue | undefined;
      return parseDocRecord(value);
    },

    async save(id, record) {
      const text = typeof record.searchText === "string" ? record.searchText : null;
      const known = searchCache.has(id) ? searchCache.get(id) : undefined;
      const needsUpload = record.dirty || record.derivedDirty;
      // The marker and the record live in different databases. Writing the marker first and
      // clearing it last means a crash in between can cause an extra upload, never a lost one.
      if (needsUpload) await put(meta, DIRTY_PREFIX + id, true);
      if (text === null && known !== null) {
        await remove(search, id);
        searchCache.set(id, null);
      }
      await put(docs, id, record);
      if (text !== null && text !== known) {
        await put(search, id, text);
        searchCache.set(id, text);
      }
      if (!needsUpload) await remove(meta, DIRTY_PREFIX + id);
    },

    saveNow(records) {
      // The same writes as `save` in the same order, without reading anything first: the
      // marker, then the record, then the search copy.
      writeNow(meta, (store) => {
        for (const [id, record] of records)
          if (record.dirty || record.derivedDirty) store.put(true, DIRTY_PREFIX + id);
      });
      writeNow(docs, (store) => {
        for (const [id, record] of records) store.put(record, id);
      });
      writeNow(search, (store) => {
        for (const [id, record] of records) {
          if (typeof record.searchText === "string") store.put(record.searchText, id);
          else store.delete(id);
          searchCache.set(id, record.searchText);
        }
      });
    },

    async delete(id) {
      await remove(search, id);
      searchCache.set(id, null);
      await remove(docs, id);
      await remove(meta, DIRTY_PREFIX + id);
    },

    async listDirty() {
      const keys = await (await meta.connection()).getAllKeys(meta.storeName, DIRTY_RANGE());
      return keys
        .filter((key): key is string => typeof key === "string")
        .map((key) => key.slice(DIRTY_PREFIX.length));
    },

    async listSearchTexts() {
      const tx = (await search.connection()).transaction(search.storeName);
      const [keys, values] = await Promise.all([tx.store.getAllKeys(), tx.store.getAll(), tx.done]);
      const texts: SearchText[] = [];
      keys.forEach((key, i) => {
        const text: unknown = values[i];
        if (typeof key === "string" && typeof text === "string") texts.push({ id: key, text });
      });
      return texts;
    },

    async getMeta(key) {
      const value = (await (await meta.connection()).get(meta.storeName, key)) as
        StoredValue | undefined;
      return value ?? null;
    },

    async setMeta(key, value) {
      await put(meta, key, value);
    },

    async clear() {
      await (await search.connection()).clear(search.storeName);
      searchCache.clear();
      await (await docs.connection()).clear(docs.storeName);
      await (await meta.connection()).clear(meta.storeName);
    },
  };
}
