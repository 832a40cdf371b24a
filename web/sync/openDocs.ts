import * as Y from "yjs";
import { LOAD_ORIGIN, REMOTE_ORIGIN } from "./origins";
import type { DocLedger } from "./docLedger";
import type { SyncStore } from "./docStore";
import type { StoredChange } from "./store/docRecord";
import { applyNoting } from "./docUpdates";
import { newOpenDoc, writeOpenDoc, type OpenDoc } from "./openDoc";
import type { EditRecord } from "./recordEditor";
import type { RecordLocks } from "./recordLocks";
import { rememberStateParts, stateParts } from "./stateParts";
import type { StoredDoc } from "./storedDoc";
import type { Timers } from "./timers";

/** What the open documents tell their owner. */
export interface OpenDocEvents {
  /** A document was decoded; nothing has changed it yet. */
  decoded(id: string, doc: Y.Doc): void;
  /** A change made on this device (not loaded, not from the server) reached a document. */
  localEdit(id: string, update: Uint8Array): void;
  /** The last user let go of a decoded document, which is destroyed next. */
  released(id: string): void;
}

/** What the open documents need. */
export interface OpenDocsOptions {
  store: SyncStore;
  locks: RecordLocks;
  editRecord: EditRecord;
  ledger: DocLedger;
  timers: Timers;
  persistMs: number;
  isClosed: () => boolean;
  log: (message: string) => void;
  events: OpenDocEvents;
}

/**
 * The documents open on this device, shared among their users by reference count, decoded when
 * first needed, and written to the local store shortly after each change.
 */
export class OpenDocs {
  private readonly entries = new Map<string, OpenDoc>();
  private readonly opening = new Map<string, Promise<OpenDoc>>();

  constructor(private readonly options: OpenDocsOptions) {}

  /** Opens a document (shared among its users by reference count). */
  async open(id: string): Promise<Y.Doc> {
    const entry = await this.openEntry(id);
    return this.decoded(id, entry);
  }

  /**
   * Opens a document like `open`, without decoding it: a view can hand the stored updates to its
   * own copy and leave the decoding until it needs the document, or anything else does.
   */
  async openStored(id: string): Promise<StoredDoc> {
    const entry = await this.openEntry(id);
    return {
      parts: () => (entry.doc ? stateParts(entry.doc) : entry.stored),
      doc: () => this.decoded(id, entry),
      decoded: () => entry.doc,
      onDecoded: (listener) => {
        if (entry.doc) listener(entry.doc);
        else entry.decodedListeners.push(listener);
      },
    };
  }

  /** Whether the document is open. */
  isOpen(id: string): boolean {
    return this.entries.has(id);
  }

  /** An open document, decoded; undefined when it is not open. */
  get(id: string): Y.Doc | undefined {
    const entry = this.entries.get(id);
    return entry && this.decoded(id, entry);
  }

  /**
   * Decodes the open document when called, even once it is released meanwhile: for work that
   * started while it was open. Undefined when it is not open.
   */
  decoder(id: string): (() => Y.Doc) | undefined {
    const entry = this.entries.get(id);
    return entry && (() => this.decoded(id, entry));
  }

  /** The open documents decoded so far. */
  *decodedDocs(): Iterable<[string, Y.Doc]> {
    for (const [id, entry] of this.entries) if (entry.doc) yield [id, entry.doc];
  }

  /** Applies an update from the server to an open document; tells whether it changed it. */
  applyRemote(id: string, update: Uint8Array): boolean {
    const entry = this.entries.get(id);
    if (!entry) return false;
    const changed = applyNoting(this.decoded(id, entry), update, REMOTE_ORIGIN);
    if (changed) entry.changed = true;
    return changed;
  }

  /** The document's full state, or null for an empty document. */
  async readState(id: string): Promise<Uint8Array | null> {
    const entry = this.entries.get(id);
    if (entry) return Y.encodeStateAsUpdate(this.decoded(id, entry));
    const { locks, store } = this.options;
    const record = await locks.run(id, () => store.load(id));
    return record && record.state.length > 2 ? record.state : null;
  }

  /** Gives up one reference; the last one persists and closes the document. */
  async release(id: string): Promise<void> {
    const entry = this.entries.get(id);
    if (!entry) return;
    entry.refs--;
    if (entry.refs > 0) return;
    try {
      await this.persist(id, true);
    } catch (error) {
      // Keep the document in memory; the next flush or stop writes it again.
      this.options.log(`persist ${id} failed: ${String(error)}`);
      return;
    }
    if (entry.refs > 0 || this.entries.get(id) !== entry) return;
    this.options.timers.clearTimeout(entry.persistTimer);
    this.entries.delete(id);
    if (!entry.doc) return;
    this.options.events.released(id);
    entry.doc.destroy();
  }

  /** Persists every open document, folding stored changes into the state. */
  async flush(): Promise<void> {
    await Promise.all([...this.entries.keys()].map((id) => this.persist(id, true)));
  }

  /**
   * Stores what changed since the last write: as one change after the stored state, or, when
   * `compact` asks for it or the changes outgrew the state, as the whole state again.
   */
  persist(id: string, compact = false): Promise<void> {
    const entry = this.entries.get(id);
    if (!entry) return Promise.resolve();
    // One write at a time: a second one would take the same unsaved updates, and a whole state
    // written beside a change still landing leaves that change stored twice.
    const run = entry.persisting.then(() =>
      writeOpenDoc(this.options, id, this.entries.get(id), compact),
    );
    entry.persisting = run.catch(() => undefined);
    return run;
  }

  /** Whether a timed write of the document is waiting. */
  writeWaiting(id: string): boolean {
    const entry = this.entries.get(id);
    return entry !== undefined && entry.persistTimer !== null;
  }

  /** Cancels the timed write of a document that is going away. */
  cancelPersist(id: string): void {
    const entry = this.entries.get(id);
    if (!entry) return;
    this.options.timers.clearTimeout(entry.persistTimer);
    entry.persistTimer = null;
  }

  /** Every open document's updates the store may not hold yet, as one change each. */
  unsavedChanges(): Map<string, StoredChange> {
    const { dirty, purged } = this.options.ledger;
    const changes = new Map<string, StoredChange>();
    for (const [id, entry] of this.entries) {
      if (entry.unsaved.length === 0 || purged.has(id)) continue;
      changes.set(id, {
        update: Y.mergeUpdates(entry.unsaved),
        dirty: dirty.has(id),
        // Recomputed from the state on the next read.
        searchStale: true,
      });
    }
    return changes;
  }

  private async openEntry(id: string): Promise<OpenDoc> {
    const open = this.entries.get(id);
    if (open) {
      open.refs++;
      return open;
    }
    const pending = this.opening.get(id);
    if (pending) {
      const entry = await pending;
      entry.refs++;
      return entry;
    }
    const opening = this.load(id);
    this.opening.set(id, opening);
    try {
      return await opening;
    } finally {
      this.opening.delete(id);
    }
  }

  private async load(id: string): Promise<OpenDoc> {
    const { locks, store } = this.options;
    const parts = await locks.run(id, () => store.loadParts(id));
    const entry = newOpenDoc(parts?.record ?? null, parts?.updates ?? []);
    this.entries.set(id, entry);
    return entry;
  }

  /** The open document, decoded from what it was read from the first time anything needs it. */
  private decoded(id: string, entry: OpenDoc): Y.Doc {
    if (entry.doc) return entry.doc;
    const doc = new Y.Doc();
    // The changes stored after the state are applied one by one: merging them first would
    // decode and encode the whole state once more.
    for (const update of entry.stored) Y.applyUpdate(doc, update, LOAD_ORIGIN);
    rememberStateParts(doc, entry.stored);
    entry.doc = doc;
    entry.stored = [];
    doc.on("update", (update: Uint8Array, origin: unknown) =>
      this.onUpdate(id, entry, update, origin),
    );
    const listeners = entry.decodedListeners;
    entry.decodedListeners = [];
    for (const listener of listeners) listener(doc);
    this.options.events.decoded(id, doc);
    return doc;
  }

  private onUpdate(id: string, entry: OpenDoc, update: Uint8Array, origin: unknown): void {
    if (origin === LOAD_ORIGIN) return;
    entry.unsaved.push(update);
    if (origin !== REMOTE_ORIGIN) {
      entry.changed = true;
      this.options.events.localEdit(id, update);
    }
    this.armPersist(id, entry);
  }

  private armPersist(id: string, entry: OpenDoc): void {
    if (entry.persistTimer !== null) return;
    entry.persistTimer = this.options.timers.setTimeout(() => {
      entry.persistTimer = null;
      void this.persist(id).catch((error: unknown) =>
        this.options.log(`persist ${id} failed: ${String(error)}`),
      );
    }, this.options.persistMs);
  }
}
