import * as Y from "yjs";
import type { DocLedger } from "./docLedger";
import type { SyncStore } from "./docStore";
import type { DocRecord } from "./store/docRecord";
import type { EditRecord } from "./recordEditor";
import type { RecordLocks } from "./recordLocks";
import type { Timers } from "./timers";

// Changes stored after a document's state are folded into it once they outgrow it (and at least
// this much), so that a load stays one state and a few changes while a save stays one change.
const COMPACT_MIN_BYTES = 256 * 1024;

/** A document open on this device, and what is known of its stored copy. */
export interface OpenDoc {
  /** Null until something needs the decoded document; `stored` holds what it is read from. */
  doc: Y.Doc | null;
  stored: readonly Uint8Array[];
  /** Called once the document is decoded, before any change reaches it. */
  decodedListeners: ((doc: Y.Doc) => void)[];
  refs: number;
  persistTimer: unknown;
  changed: boolean;
  /** The document's updates the store is not known to hold yet, oldest first. */
  unsaved: Uint8Array[];
  /** Bytes of the state last written whole, and of the changes stored after it since. */
  stateBytes: number;
  appendedBytes: number;
  /** The store may hold changes after the state, or no record at all. */
  needsCompaction: boolean;
  /** The write in progress; the next one starts after it. */
  persisting: Promise<void>;
}

/** A document just opened from its stored record and the changes stored after it. */
export function newOpenDoc(record: DocRecord | null, updates: Uint8Array[]): OpenDoc {
  return {
    doc: null,
    stored: record && record.state.length > 2 ? [record.state, ...updates] : updates,
    decodedListeners: [],
    refs: 1,
    persistTimer: null,
    changed: false,
    unsaved: [],
    stateBytes: record?.state.length ?? 0,
    // Changes already stored count toward folding them into the state, as new ones do.
    appendedBytes: updates.reduce((sum, update) => sum + update.length, 0),
    needsCompaction: record === null || updates.length > 0,
    persisting: Promise.resolve(),
  };
}

/** What writing an open document needs. */
export interface OpenDocWriteDeps {
  store: SyncStore;
  locks: RecordLocks;
  editRecord: EditRecord;
  ledger: DocLedger;
  timers: Timers;
  isClosed: () => boolean;
}

/**
 * Stores what changed since the last write: as one change after the stored state, or, when
 * `compact` asks for it or the changes outgrew the state, as the whole state again. Nothing
 * for a document no longer open.
 */
export async function writeOpenDoc(
  deps: OpenDocWriteDeps,
  id: string,
  entry: OpenDoc | undefined,
  compact: boolean,
): Promise<void> {
  const { ledger, locks, store, timers, editRecord, isClosed } = deps;
  // A document never decoded has not changed since it was read; folding its stored changes
  // into its state waits for an open that decodes it anyway.
  if (!entry?.doc || ledger.purged.has(id) || isClosed()) return;
  const doc = entry.doc;
  timers.clearTimeout(entry.persistTimer);
  entry.persistTimer = null;
  const changed = entry.changed;
  entry.changed = false;
  const batch = entry.unsaved.slice();
  const batchBytes = batch.reduce((sum, update) => sum + update.length, 0);
  const whole =
    (compact && (entry.needsCompaction || batch.length > 0)) ||
    (batch.length > 0 &&
      entry.appendedBytes + batchBytes > Math.max(COMPACT_MIN_BYTES, entry.stateBytes));
  // The updates the write holds: a whole state holds every update made until it is encoded.
  let stored = batch;
  try {
    if (whole) {
      await editRecord(
        id,
        (record) => {
          stored = entry.unsaved.slice();
          record.state = Y.encodeStateAsUpdate(doc);
          record.dirty = record.dirty || ledger.dirty.has(id);
          if (changed) record.searchText = null;
          entry.stateBytes = record.state.length;
          return true;
        },
        "replace",
      );
      entry.appendedBytes = 0;
      entry.needsCompaction = false;
    } else if (batch.length > 0) {
      const update = Y.mergeUpdates(batch);
      await locks.run(id, async () => {
        if (isClosed() || ledger.purged.has(id)) return;
        await store.append(id, { update, dirty: ledger.dirty.has(id), searchStale: changed });
      });
      entry.appendedBytes += update.length;
      entry.needsCompaction = true;
    }
  } catch (error) {
    entry.changed ||= changed;
    throw error;
  }
  const written = new Set(stored);
  entry.unsaved = entry.unsaved.filter((pending) => !written.has(pending));
}
