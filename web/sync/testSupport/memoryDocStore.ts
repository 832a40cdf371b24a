import type { SyncStore } from "../docStore";
import {
  emptyRecord,
  withChanges,
  type StoredValue,
  type DocRecord,
  type StoredChange,
} from "../store/docRecord";

/** An in-memory document store with the real store's copy semantics and injectable write failures. */
export class MemoryDocStore implements SyncStore {
  readonly docs = new Map<string, DocRecord>();
  readonly meta = new Map<string, unknown>();
  /** Changes stored after each record's state. */
  readonly changes = new Map<string, StoredChange[]>();
  /** When set, the next `save` rejects with this error instead of writing. */
  failNextSave: Error | null = null;
  /** How many records each `saveMany` call wrote, for tests of batched writes. */
  readonly manySaved: number[] = [];

  /** What a load would read now, without copying: the record with its changes laid over it. */
  record(id: string): DocRecord | undefined {
    const record = this.docs.get(id);
    const changes = this.changes.get(id) ?? [];
    if (!record && changes.length === 0) return undefined;
    return withChanges(
      record ?? emptyRecord(),
      changes,
      changes.map((change) => change.update),
    );
  }
  has(id: string): boolean {
    return this.record(id) !== undefined;
  }
  async load(id: string): Promise<DocRecord | null> {
    const record = this.record(id);
    return record ? structuredClone(record) : null;
  }
  /** The record with its state as last saved whole and the flags of the changes after it. */
  private savedWhole(id: string): DocRecord | null {
    const record = this.docs.get(id) ?? (this.changes.has(id) ? emptyRecord() : undefined);
    return record ? structuredClone(withChanges(record, this.changes.get(id) ?? [])) : null;
  }
  async loadToReplace(id: string): Promise<DocRecord | null> {
    const record = this.savedWhole(id);
    return record && { ...record, state: emptyRecord().state };
  }
  async save(id: string, record: DocRecord): Promise<void> {
    const failure = this.failNextSave;
    this.failNextSave = null;
    if (failure) throw failure;
    this.docs.set(id, structuredClone(record));
    this.changes.delete(id);
    if (record.dirty || record.derivedDirty) this.meta.set(`dirty:${id}`, true);
    else this.meta.delete(`dirty:${id}`);
  }
  async saveMany(records: ReadonlyMap<string, DocRecord>): Promise<void> {
    this.manySaved.push(records.size);
    for (const [id, record] of records) await this.save(id, record);
  }
  async loadParts(id: string): Promise<{ record: DocRecord; updates: Uint8Array[] } | null> {
    const record = this.savedWhole(id);
    const updates = (this.changes.get(id) ?? []).map((change) => change.update.slice());
    return record && { record, updates };
  }
  async saveFields(id: string, record: DocRecord): Promise<void> {
    const failure = this.failNextSave;
    this.failNextSave = null;
    if (failure) throw failure;
    const state = this.docs.get(id)?.state ?? record.state;
    this.docs.set(id, { ...structuredClone(record), state });
    const changes = this.changes.get(id);
    if (changes) {
      this.changes.set(
        id,
        changes.map((change) => ({ ...change, dirty: false, searchStale: false })),
      );
    }
    if (record.dirty || record.derivedDirty) this.meta.set(`dirty:${id}`, true);
    else this.meta.delete(`dirty:${id}`);
  }
  async append(id: string, change: StoredChange): Promise<void> {
    const failure = this.failNextSave;
    this.failNextSave = null;
    if (failure) throw failure;
    this.keep(id, change);
  }
  appendNow(changes: ReadonlyMap<string, StoredChange>): void {
    for (const [id, change] of changes) this.keep(id, change);
  }
  private keep(id: string, change: StoredChange): void {
    this.changes.set(id, [...(this.changes.get(id) ?? []), structuredClone(change)]);
    if (change.dirty) this.meta.set(`dirty:${id}`, true);
  }
  async delete(id: string): Promise<void> {
    this.docs.delete(id);
    this.changes.delete(id);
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
