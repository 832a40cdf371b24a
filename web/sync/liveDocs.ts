import * as Y from "yjs";
import type { DocLedger } from "./docLedger";
import { LIVE_PUSH_MS, type DocSyncRunner, type DocSyncTuning } from "./docSyncRunner";
import { sameDerived } from "./docUpdates";
import type { DerivedText } from "./store/docRecord";
import type { OpenDocs } from "./openDocs";
import type { EditRecord } from "./recordEditor";
import { covers } from "./stateVector";
import type { SyncStatusBoard } from "./syncStatusBoard";

/** The live socket's hooks into the documents the service holds open. */
export interface LiveObserver {
  opened(id: string, doc: Y.Doc): void;
  released(id: string): void;
  localUpdate(id: string, update: Uint8Array): void;
  derived(id: string, derived: DerivedText): void;
}

/** What the live side of the open documents needs. */
export interface LiveDocsOptions {
  docs: OpenDocs;
  ledger: DocLedger;
  runner: DocSyncRunner;
  tuning: Pick<DocSyncTuning, "debounceMs" | "maxWaitMs">;
  editRecord: EditRecord;
  board: SyncStatusBoard;
  isClosed: () => boolean;
  now: () => number;
  log: (message: string) => void;
}

/**
 * The open documents as the live socket sees them: it hears of their changes through its
 * observers, and what it receives or has confirmed as saved comes back in here.
 */
export class LiveDocs {
  private readonly observers = new Set<LiveObserver>();

  constructor(private readonly options: LiveDocsOptions) {}

  /** Registers the live socket's hooks; `opened` is called at once for every open document. */
  observe(observer: LiveObserver): () => void {
    this.observers.add(observer);
    for (const [id, doc] of this.options.docs.decodedDocs()) observer.opened(id, doc);
    return () => this.observers.delete(observer);
  }

  /** Drops every observer. */
  clear(): void {
    this.observers.clear();
  }

  /** Tells the observers a document was decoded. */
  opened(id: string, doc: Y.Doc): void {
    for (const observer of this.observers) observer.opened(id, doc);
  }

  /** Tells the observers a document was let go. */
  released(id: string): void {
    for (const observer of this.observers) observer.released(id);
  }

  /** Hands a local edit to the observers, unless the document was purged. */
  localUpdate(id: string, update: Uint8Array): void {
    if (this.options.ledger.purged.has(id)) return;
    for (const observer of this.observers) observer.localUpdate(id, update);
  }

  /** Hands new derived text of a live-joined document to the observers. */
  derived(id: string, derived: DerivedText): void {
    if (!this.options.ledger.liveJoined.has(id)) return;
    for (const observer of this.observers) observer.derived(id, derived);
  }

  /** Marks a document as joined on the live socket (edits then travel there first) or not. */
  setJoined(id: string, joined: boolean): void {
    const { ledger, runner, tuning } = this.options;
    if (joined) {
      ledger.liveJoined.add(id);
      runner.dispatch(id, { type: "access", pushInMs: ledger.dirty.has(id) ? LIVE_PUSH_MS : null });
    } else {
      ledger.liveJoined.delete(id);
      if (ledger.dirty.has(id)) runner.schedule(id, tuning.debounceMs, tuning.maxWaitMs, false);
    }
  }

  /** Applies an update that arrived over the live socket. */
  apply(id: string, update: Uint8Array): void {
    const { docs, ledger, log, board } = this.options;
    if (!docs.isOpen(id) || ledger.purged.has(id)) return;
    let changed = false;
    try {
      changed = docs.applyRemote(id, update);
    } catch (error) {
      log(`live update for ${id} failed: ${String(error)}`);
      return;
    }
    if (changed) board.notifyContent(id);
  }

  /** The server confirmed over the live socket that it stored the document up to a state vector. */
  async markSaved(id: string, stateVector: Uint8Array, seq: number): Promise<void> {
    const { docs, ledger, runner, editRecord, board, isClosed, now } = this.options;
    const decoded = docs.decoder(id);
    if (!decoded || isClosed() || ledger.purged.has(id)) return;
    const local = Y.encodeStateVector(decoded());
    const counter = ledger.changeCount(id);
    let clean = false;
    await editRecord(
      id,
      (record) => {
        record.serverStateVector = stateVector;
        if (covers(local, stateVector)) record.seq = Math.max(record.seq, seq);
        clean =
          covers(stateVector, local) && !record.derivedDirty && ledger.changeCount(id) === counter;
        if (clean) record.dirty = false;
        return true;
      },
      "keep",
    );
    if (clean) {
      ledger.dirty.delete(id);
      runner.dispatch(id, { type: "saved" });
    } else if (runner.state(id).kind !== "rejected") {
      // A refused document stays parked while the server still lacks part of it: small edits
      // that the socket took say nothing about the part it refused (a page too large to sync).
      runner.dispatch(id, { type: "access", pushInMs: null });
      if (ledger.dirty.has(id) && ledger.liveJoined.has(id))
        runner.schedule(id, LIVE_PUSH_MS, LIVE_PUSH_MS, false, true);
    }
    board.set({ lastSyncedAt: now(), error: null });
  }

  /** The server confirmed over the live socket that it stored a page's derived text. */
  async markDerivedSaved(id: string, derived: DerivedText): Promise<void> {
    const { docs, ledger, runner, editRecord, board, isClosed } = this.options;
    const decoded = docs.decoder(id);
    if (!decoded || isClosed() || ledger.purged.has(id)) return;
    let clean = false;
    await editRecord(
      id,
      (record) => {
        if (!sameDerived(record.derived, derived)) return false;
        record.derivedDirty = false;
        if (
          record.serverStateVector &&
          covers(record.serverStateVector, Y.encodeStateVector(decoded()))
        ) {
          record.dirty = false;
        }
        clean = !record.dirty;
        return true;
      },
      "keep",
    );
    if (!clean) return;
    if (ledger.dirty.delete(id)) board.publish();
    runner.dispatch(id, { type: "saved" });
  }
}
