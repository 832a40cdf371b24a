import type { DocRecord, SyncStore } from "../docStore";
import type { StoredValue } from "../../workspace/store/docRecord";

/** An in-memory document store with the real store's copy semantics and injectable write failures. */
export class MemoryDocStore implements SyncStore {
  readonly docs = new Map<string, DocRecord>();
  readonly meta = new Map<string, unknown>();
  /** When set, the next `save` rejects with this error instead of writing. */
  failNextSave: Error | null = null;

  async load(id: string): Promise<DocRecord | null> {
    const record = this.docs.get(id);
    return record ? structuredClone(record) : null;
  }
  async save(id: string, record: DocRecord): Promise<void> {
    const failure = this.failNextSave;
    this.failNextSave = null;
    if (failure) throw failure;
    this.docs.set(id, structuredClone(record));
    if (record.dirty || record.derivedDirty) this.meta.set(`dirty:${id}`, true);
    else this.meta.delete(`dirty:${id}`);
  }
  saveNow(records: ReadonlyMap<string, DocRecord>): void {
    for (const [id, record] of records) {
      this.docs.set(id, structuredClone(record));
      if (record.dirty || record.derivedDirty) this.meta.set(`dirty:${id}`, true);
    }
  }
  async delete(id: string): Promise<void> {
    this.docs.delete(id);
    this.meta.delete(`dirty:${id}`);
  }
  async listDirty(): Promise<string[]> {
    return [...this.meta.keys()].filter((k) => k.startsWith("dirty:")).map((k) => k.slice(6));
  }
  async getMeta(key: string): Promise<StoredValue | null> {
    return this.meta.has(key) ? (structuredClone(this.meta.get(key)) as StoredValue) : null;
  }
  async setMeta(key: string, value: unknown): Promise<void> {
    this.meta.set(key, structuredClone(value));
  }
}
