import { openDB, type IDBPDatabase } from "idb";
import type { PageVectors } from "./pageVectors";

export type VectorMetaKey = "cursor" | "model-id" | "model-info" | "availability";

/** The device's copy of the page vector feed, per user. */
export interface VectorStore {
  loadAll(): Promise<PageVectors[]>;
  apply(put: readonly PageVectors[], remove: readonly string[]): Promise<void>;
  getMeta(key: VectorMetaKey): Promise<string | null>;
  setMeta(key: VectorMetaKey, value: string | null): Promise<void>;
  clear(): Promise<void>;
}

// Checked by tag, not instanceof: a database may hand back arrays made in another realm.
const isStored = (value: unknown): value is PageVectors =>
  typeof (value as PageVectors | null)?.id === "string" &&
  Object.prototype.toString.call((value as PageVectors).vectors) === "[object Int8Array]";

/** Opens the user's two vector databases: the page vectors and the feed's own state. */
export async function openVectorStore(userId: string): Promise<VectorStore> {
  const vectors: IDBPDatabase = await openDB(`pagewell-${userId}-vectors`, 1, {
    upgrade: (db) => void db.createObjectStore("vectors", { keyPath: "id" }),
  });
  const meta: IDBPDatabase = await openDB(`pagewell-${userId}-vectors-meta`, 1, {
    upgrade: (db) => void db.createObjectStore("meta"),
  });
  return {
    async loadAll() {
      return ((await vectors.getAll("vectors")) as unknown[]).filter(isStored);
    },
    async apply(put, remove) {
      const tx = vectors.transaction("vectors", "readwrite");
      for (const id of remove) void tx.store.delete(id);
      for (const page of put) void tx.store.put(page);
      await tx.done;
    },
    async getMeta(key) {
      const value: unknown = await meta.get("meta", key);
      return typeof value === "string" ? value : null;
    },
    async setMeta(key, value) {
      if (value === null) await meta.delete("meta", key);
      else await meta.put("meta", value, key);
    },
    async clear() {
      await Promise.all([vectors.clear("vectors"), meta.clear("meta")]);
    },
  };
}
