import type * as Y from "yjs";
import { fetchInBatches } from "./batchFetch";
import { ChangeFeedPull } from "./changeFeedPull";
import { DerivedTexts } from "./derivedText";
import { exchangeDoc } from "./docExchange";
import { DocLedger } from "./docLedger";
import type { SyncStore } from "./docStore";
import { DocSyncRunner, type DocSyncTuning } from "./docSyncRunner";
import { REJECTED_COOLDOWN_MS, REJECTED_GAP_MS, isDue } from "./docSyncScheduler";
import type { DocSyncState } from "./docSyncTypes";
import type { HttpTransport } from "./httpTransport";
import type { DerivedText } from "./store/docRecord";
import { LiveDocs, type LiveObserver } from "./liveDocs";
import { OpenDocs } from "./openDocs";
import { readPurgeQueue } from "./purgeQueue";
import { recordEditor, recordsEditor } from "./recordEditor";
import { RecordLocks } from "./recordLocks";
import { ServerPurges } from "./serverPurges";
import type { StoredDoc } from "./storedDoc";
import type { SyncStatus } from "./syncStatus";
import { SyncStatusBoard, type ContentListener } from "./syncStatusBoard";
import { realTimers, type Timers } from "./timers";

/** The server calls the sync service makes. */
export type SyncTransport = Pick<HttpTransport, "sync" | "fetchMany" | "changes" | "deleteDoc">;

/** Settings of a sync service; times in milliseconds. */
export interface SyncServiceOptions {
  store: SyncStore;
  transport: SyncTransport;
  debounceMs?: number;
  maxWaitMs?: number;
  pollMs?: number;
  persistMs?: number;
  baseBackoffMs?: number;
  maxBackoffMs?: number;
  now?: () => number;
  log?: (message: string) => void;
  timers?: Timers;
  random?: () => number;
}

/** Outcome of making sure a document is on this device. */
export type FetchResult = "ok" | "offline" | "not_found" | "error" | "auth";

/** How an immediate push of one document went (`pushNow`). */
export type PushOutcome = "pushed" | "waiting" | "refused";

/**
 * The document engine of one signed-in workspace: open documents, local persistence and server
 * sync. It assembles the parts that do each and keeps their shared lifecycle.
 */
export class SyncService {
  private readonly store: SyncStore;
  private readonly pollMs: number;
  private readonly now: () => number;
  private readonly timers: Timers;
  private readonly locks = new RecordLocks();
  private readonly ledger = new DocLedger();
  private readonly board: SyncStatusBoard;
  private readonly runner: DocSyncRunner;
  private readonly docs: OpenDocs;
  private readonly live: LiveDocs;
  private readonly derived: DerivedTexts;
  private readonly feed: ChangeFeedPull;
  private readonly purges: ServerPurges;
  private readonly log: (message: string) => void;
  private readonly editHolders = new Set<() => void>();

  private pollTimer: unknown = null;
  private started = false;
  private closed = false;

  constructor(options: SyncServiceOptions) {
    const { store, transport } = options;
    const tuning: DocSyncTuning = {
      debounceMs: options.debounceMs ?? 1500,
      maxWaitMs: options.maxWaitMs ?? 10_000,
      baseBackoffMs: options.baseBackoffMs ?? 1000,
      maxBackoffMs: options.maxBackoffMs ?? 60_000,
      rejectedGapMs: REJECTED_GAP_MS,
      rejectedCooldownMs: REJECTED_COOLDOWN_MS,
    };
    const now = options.now ?? Date.now;
    const log = options.log ?? (() => {});
    const timers = options.timers ?? realTimers;
    const { locks, ledger } = this;
    const isClosed = () => this.closed;
    const online = () => this.board.get().online;
    const writable = (id: string) => !this.closed && !ledger.purged.has(id);
    const editRecord = recordEditor(store, locks, writable);
    this.store = store;
    this.log = log;
    this.pollMs = options.pollMs ?? 30_000;
    this.now = now;
    this.timers = timers;
    this.board = new SyncStatusBoard(
      { runsInFlight: () => this.runner.runsInFlight(), pending: () => ledger.dirty.size },
      timers,
      log,
    );
    const board = this.board;
    this.docs = new OpenDocs({
      store,
      locks,
      editRecord,
      ledger,
      timers,
      persistMs: options.persistMs ?? 300,
      isClosed,
      log,
      events: {
        decoded: (id, doc) => this.live.opened(id, doc),
        localEdit: (id, update) => {
          this.countLocalChange(id);
          this.live.localUpdate(id, update);
          this.runner.schedulePush(id, true);
        },
        released: (id) => this.live.released(id),
      },
    });
    const docs = this.docs;
    this.runner = new DocSyncRunner({
      tuning,
      ledger,
      timers,
      now,
      random: options.random ?? Math.random,
      log,
      isStarted: () => this.started,
      publish: () => board.publish(),
      exchange: (id) =>
        exchangeDoc(
          {
            store,
            locks,
            editRecord,
            transport,
            docs,
            ledger,
            online,
            now,
            log,
            setStatus: (patch) => board.set(patch),
            notifyContent: (docId) => board.notifyContent(docId),
          },
          id,
        ),
    });
    const runner = this.runner;
    this.live = new LiveDocs({
      docs,
      ledger,
      runner,
      tuning,
      editRecord,
      board,
      isClosed,
      now,
      log,
    });
    this.derived = new DerivedTexts({
      store,
      locks,
      editRecord,
      ledger,
      isClosed,
      notifyContent: (id, plainText) => board.notifyContent(id, plainText),
      changed: (id, derived) => {
        this.countLocalChange(id);
        this.live.derived(id, derived);
        runner.schedulePush(id, true);
      },
    });
    this.feed = new ChangeFeedPull({
      store,
      transport,
      locks,
      ledger,
      online,
      isClosed,
      setStatus: (patch) => board.set(patch),
      fetch: (id) => runner.request(id, true),
      fetchMany: (wanted) =>
        fetchInBatches(
          {
            editRecord,
            editRecords: recordsEditor(store, locks, writable),
            transport,
            docs,
            ledger,
            now,
            setStatus: (patch) => board.set(patch),
            notifyContent: (docId) => board.notifyContent(docId),
          },
          wanted,
        ),
    });
    this.purges = new ServerPurges({ store, transport, online, isClosed });
  }

  // ---- lifecycle -------------------------------------------------------------------------

  /** Loads the purge queue and dirty list, starts polling and one full sync. */
  async start(): Promise<void> {
    if (this.started || this.closed) return;
    this.started = true;
    for (const id of await readPurgeQueue(this.store)) this.ledger.purged.add(id);
    for (const id of await this.store.listDirty())
      if (!this.ledger.purged.has(id)) this.ledger.dirty.add(id);
    this.board.publish();
    this.pollTimer = this.timers.setInterval(() => void this.syncAll(), this.pollMs);
    void this.syncAll();
  }

  /** Stops pushing, persists open documents and waits for running runs. */
  async stop(): Promise<void> {
    this.started = false;
    this.timers.clearInterval(this.pollTimer);
    this.pollTimer = null;
    this.runner.dispatchAll({ type: "stop" });
    await this.flush();
    await this.runner.settled();
  }

  /** Stops, waits for pending record writes, and drops every listener. */
  async close(): Promise<void> {
    await this.stop();
    await this.locks.idle();
    this.closed = true;
    this.board.clear();
    this.live.clear();
  }

  /** Started and not closed. */
  isRunning(): boolean {
    return this.started && !this.closed;
  }

  /** Persists every open document. */
  flush(): Promise<void> {
    return this.docs.flush();
  }

  /**
   * Starts writing every open document with changes the store may not hold yet, before
   * returning: for a page that is going away, where no later callback runs. The usual timed
   * writes stay scheduled, so a page that lives on still stores everything its usual way.
   */
  saveBeforeExit(): void {
    if (this.closed) return;
    this.handOverEdits();
    const changes = this.docs.unsavedChanges();
    if (changes.size > 0) this.store.appendNow(changes);
  }

  private handOverEdits(): void {
    for (const handOver of [...this.editHolders]) {
      // One editor failing must not cost every other document its last changes.
      try {
        handOver();
      } catch (error) {
        this.log(`handing over held edits failed: ${String(error)}`);
      }
    }
  }

  /**
   * Registers something that holds edits back from the open documents for a moment (an editor
   * joining keystrokes into one update): `saveBeforeExit` calls `handOver` first, so that edits
   * made just before the page goes away reach the documents it writes. Returns the removal.
   */
  addEditHolder(handOver: () => void): () => void {
    this.editHolders.add(handOver);
    return () => this.editHolders.delete(handOver);
  }

  /** Follows the device's online state; coming back online syncs everything. */
  setOnline(online: boolean): void {
    const cameOnline = online && !this.board.get().online;
    this.board.amend({ online });
    if (cameOnline) {
      this.board.amend({ error: this.standingError() });
      this.runner.dispatchAll({ type: "online" });
    }
    this.board.publish();
    if (cameOnline) void this.syncAll();
  }

  // ---- status and listeners --------------------------------------------------------------

  /** Adds a status listener and calls it at once. */
  subscribe(listener: (status: SyncStatus) => void): () => void {
    return this.board.subscribe(listener);
  }

  /** The current status. */
  getStatus(): SyncStatus {
    return this.board.get();
  }

  /** The scheduler state of a document. */
  docSyncState(id: string): DocSyncState {
    return this.runner.state(id);
  }

  /** Calls the listener when a document's content or derived text changed. */
  onContentChange(listener: ContentListener): () => void {
    return this.board.onContentChange(listener);
  }

  /** Calls the listener after each pull of a full sync. */
  onPulled(listener: () => void): () => void {
    return this.board.onPulled(listener);
  }

  /** Resolves once a pull has finished, at once when offline, or after the timeout. */
  whenPulled(timeoutMs: number): Promise<void> {
    return this.board.whenPulled(timeoutMs);
  }

  private standingError(): string | null {
    if (this.board.get().authExpired) return "Signed out";
    return this.runner.rejectedReason();
  }

  // A change made here: the document now holds something the server lacks.
  private countLocalChange(id: string): void {
    this.ledger.countChange(id);
    if (this.ledger.dirty.has(id)) return;
    this.ledger.dirty.add(id);
    this.board.publish();
  }

  // ---- documents -------------------------------------------------------------------------

  /** Opens a document (shared among its users by reference count). */
  open(id: string): Promise<Y.Doc> {
    return this.docs.open(id);
  }

  /**
   * Opens a document like `open`, without decoding it: a view can hand the stored updates to its
   * own copy and leave the decoding until it needs the document, or anything else does.
   */
  openStored(id: string): Promise<StoredDoc> {
    return this.docs.openStored(id);
  }

  /** Gives up one reference; the last one persists and closes the document. */
  release(id: string): Promise<void> {
    return this.docs.release(id);
  }

  /** The document's full state, or null for an empty document. */
  readState(id: string): Promise<Uint8Array | null> {
    return this.docs.readState(id);
  }

  /** The cached plain text of a document, computed from its stored state when missing. */
  searchText(id: string, compute: (doc: Y.Doc) => string): Promise<string | null> {
    return this.derived.searchText(id, compute);
  }

  /** Stores a page's derived text and schedules its upload when it differs from the stored one. */
  setDerived(id: string, derived: DerivedText): Promise<void> {
    return this.derived.set(id, derived);
  }

  // ---- sync ------------------------------------------------------------------------------

  /** Pushes a document now; true when the run succeeded. */
  async syncDoc(id: string): Promise<boolean> {
    return (await this.runner.request(id, false)).kind === "ok";
  }

  /**
   * Pushes a document now, edits an editor still holds included: "pushed" once the server holds
   * every change this device made to it, "refused" when the server will not take it (gone, or
   * not this person's to change), "waiting" when it could not be sent yet (offline, a failure, a
   * change still on its way). For a request the server can only answer about what it has, such
   * as a reminder claim naming a chip just typed.
   */
  async pushNow(id: string): Promise<PushOutcome> {
    // The caller may be inside an editor's commit; its document binding sees the change only
    // once that commit's listeners have all run.
    await Promise.resolve();
    this.handOverEdits();
    // A run already in the air may have left before the change: one more run then carries it.
    for (let run = 0; run < 2; run++) {
      const result = await this.runner.request(id, false);
      if (result.kind === "rejected" || (result.kind === "skipped" && result.reason === "rejected"))
        return "refused";
      if (result.kind !== "ok") return "waiting";
      if (!this.ledger.dirty.has(id)) return "pushed";
    }
    return "waiting";
  }

  /** Makes sure a document that may not be on this device yet is fetched from the server. */
  async fetchDoc(id: string): Promise<FetchResult> {
    if (!this.board.get().online) return "offline";
    const result = await this.runner.request(id, false);
    switch (result.kind) {
      case "ok":
        return "ok";
      case "skipped":
        return result.reason === "offline" ? "offline" : "not_found";
      case "failed":
        return result.error === "network" ? "offline" : "error";
      case "rejected":
        return "not_found";
      case "auth":
        return "auth";
    }
  }

  /** Pulls the change feed, pushes every due dirty document, then processes the purge queue. */
  async syncAll(): Promise<void> {
    if (!this.started || !this.board.get().online) return;
    await this.pullChanges();
    this.board.markPulled();
    const now = this.now();
    const due = [...this.ledger.dirty].filter((id) => isDue(this.runner.state(id), now));
    await Promise.all(due.map((id) => this.syncDoc(id)));
    await this.processPurges();
  }

  /** Applies the server's change feed; one pull at a time, a call during a pull asks for one more. */
  pullChanges(): Promise<void> {
    return this.feed.pull();
  }

  // ---- purge -----------------------------------------------------------------------------

  /** Forgets documents on this device and queues their deletion on the server. */
  async purge(ids: string[]): Promise<void> {
    if (this.closed || ids.length === 0) return;
    for (const id of ids) this.ledger.purged.add(id);
    await this.dropLocalCopies(ids);
    await this.purges.enqueue(ids);
    await this.processPurges();
  }

  /**
   * Drops documents from this device only, leaving the server copy alone. For pages that another
   * device removed: that device may still bring them back (a redo), and a server delete from here
   * would make its later pushes fail.
   */
  async forgetLocally(ids: string[]): Promise<void> {
    if (this.closed || ids.length === 0) return;
    await this.dropLocalCopies(ids);
  }

  // Stops syncing and storing the documents and deletes their stored copies.
  private async dropLocalCopies(ids: string[]): Promise<void> {
    for (const id of ids) {
      this.ledger.dirty.delete(id);
      this.runner.dispatch(id, { type: "stop" });
      this.docs.cancelPersist(id);
    }
    this.board.publish();
    await Promise.all(ids.map((id) => this.locks.run(id, () => this.store.delete(id))));
  }

  /** Deletes queued documents on the server, one at a time. */
  processPurges(): Promise<void> {
    return this.purges.process();
  }

  // ---- live socket -----------------------------------------------------------------------

  /** Registers the live socket's hooks; `opened` is called at once for every open document. */
  observeLive(observer: LiveObserver): () => void {
    return this.live.observe(observer);
  }

  /** Marks a document as joined on the live socket (edits then travel there first) or not. */
  setLiveJoined(id: string, joined: boolean): void {
    this.live.setJoined(id, joined);
  }

  /** Applies an update that arrived over the live socket. */
  applyLive(id: string, update: Uint8Array): void {
    this.live.apply(id, update);
  }

  /** The server confirmed over the live socket that it stored the document up to a state vector. */
  markLiveSaved(id: string, stateVector: Uint8Array, seq: number): Promise<void> {
    return this.live.markSaved(id, stateVector, seq);
  }

  /** The server confirmed over the live socket that it stored a page's derived text. */
  markLiveDerivedSaved(id: string, derived: DerivedText): Promise<void> {
    return this.live.markDerivedSaved(id, derived);
  }
}
