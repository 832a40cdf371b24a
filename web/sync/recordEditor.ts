import type { SyncStore } from "./docStore";
import { emptyRecord, type DocRecord } from "./store/docRecord";
import type { RecordLocks } from "./recordLocks";

/**
 * What an edit does with the stored state: reads it ("read"), sets it whole ("replace"), or
 * leaves it alone ("keep"), which spares laying the stored changes over a long page's state and
 * writing it all again.
 */
export type StateUse = "read" | "replace" | "keep";

/** Edits a stored record under its lock; the edit returns false to write nothing. */
export type EditRecord = (
  id: string,
  edit: (record: DocRecord) => boolean | Promise<boolean>,
  state?: StateUse,
) => Promise<void>;

/** Record edits that skip documents `writable` refuses (purged ones, or all once closed). */
export function recordEditor(
  store: SyncStore,
  locks: RecordLocks,
  writable: (id: string) => boolean,
): EditRecord {
  return (id, edit, state = "read") =>
    locks.run(id, async () => {
      if (!writable(id)) return;
      const read = state === "read" ? store.load(id) : store.loadToReplace(id);
      const record = (await read) ?? emptyRecord();
      if (!(await edit(record))) return;
      if (state === "keep") await store.saveFields(id, record);
      else await store.save(id, record);
    });
}

/**
 * Edits stored records under their locks, all held at once, and writes the edited ones with one
 * save; the edit returns false to write nothing of that record.
 */
export type EditRecords = (
  ids: readonly string[],
  edit: (id: string, record: DocRecord) => boolean,
) => Promise<void>;

/** Batched record edits that skip documents `writable` refuses, as `recordEditor`'s do. */
export function recordsEditor(
  store: SyncStore,
  locks: RecordLocks,
  writable: (id: string) => boolean,
): EditRecords {
  return (ids, edit) =>
    locks.runAll(ids, async () => {
      const open = ids.filter(writable);
      const records = await Promise.all(open.map((id) => store.load(id)));
      const edited = new Map<string, DocRecord>();
      open.forEach((id, i) => {
        const record = records[i] ?? emptyRecord();
        if (edit(id, record)) edited.set(id, record);
      });
      await store.saveMany(edited);
    });
}
