import { realTimers, type Timers } from "../sync/timers";
import { contentChanged, matchDrafts } from "./draftMatching";
import type { Anchor, SuggestionDraft, SuggestionKind } from "./suggestionDraft";

/** How long after a failed run the latest payload of its session is tried again. */
export const RETRY_MS = 5000;

/** One of the user's own suggestions as the sync keeps it. */
export interface OwnedSuggestion {
  id: string;
  kind: SuggestionKind;
  anchor: Anchor;
  quote: string;
  text: string;
}

/** A draft as it is sent to the server. */
export type DraftBody = Omit<SuggestionDraft, "fork">;

/** What one push of the editor's fork says: its session, what it adopted and its drafts now. */
export interface SyncPayload {
  session: string;
  adopted: OwnedSuggestion[];
  drafts: DraftBody[];
}

/** What the sync needs of the server; `update` answers null when the suggestion is gone. */
export interface SuggestionSyncApi {
  create(draft: DraftBody): Promise<OwnedSuggestion>;
  update(id: string, draft: DraftBody): Promise<OwnedSuggestion | null>;
  remove(id: string): Promise<void>;
}

/** What the sync tells its owner. */
export interface SuggestionSyncEvents {
  saved(record: OwnedSuggestion, created: boolean): void;
  removed(id: string): void;
  gone(id: string): void;
  failed(error: unknown): void;
}

const asDraft = (draft: DraftBody): SuggestionDraft => ({ ...draft, fork: draft.anchor });
const bodyOf = ({ kind, anchor, quote, text }: DraftBody): DraftBody => ({
  kind,
  anchor,
  quote,
  text,
});

/**
 * Keeps the server's copy of one session's suggestions equal to the fork's latest drafts.
 * Payloads of a session coalesce to the latest, so a burst of typing costs one batch of requests.
 */
export class SuggestionSync {
  private session: string | null = null;
  private owned = new Map<string, OwnedSuggestion>();
  private readonly deleted = new Set<string>();
  private readonly forgotten = new Set<string>();
  private queue: SyncPayload[] = [];
  private readonly ended = new Set<string>();
  private running: Promise<void> | null = null;
  private retryTimer: unknown = null;
  private closed = false;

  constructor(
    private readonly api: SuggestionSyncApi,
    private readonly events: SuggestionSyncEvents,
    private readonly timers: Pick<Timers, "setTimeout" | "clearTimeout"> = realTimers,
  ) {}

  /** Queues the latest drafts of a session; answers once the runner has taken it. */
  push(payload: SyncPayload): Promise<void> {
    if (this.closed || this.ended.has(payload.session)) return Promise.resolve();
    const last = this.queue[this.queue.length - 1];
    if (last?.session === payload.session) this.queue[this.queue.length - 1] = payload;
    else this.queue.push(payload);
    return this.start();
  }

  /** Ends the current session: nothing of it is sent any more and nothing is owned. */
  endSession(): void {
    if (this.session !== null) {
      const ended = this.session;
      this.ended.add(ended);
      this.queue = this.queue.filter((p) => p.session !== ended);
    }
    this.session = null;
    this.owned = new Map();
  }

  /**
   * Lets go of a suggestion the page took: the session goes on without changing it or taking it
   * back. Answers whether the session held it.
   */
  forget(id: string): boolean {
    this.forgotten.add(id);
    return this.owned.delete(id);
  }

  /** Stops for good. */
  close(): void {
    this.closed = true;
    this.queue = [];
    this.cancelRetry();
  }

  /** The ids of the current session's suggestions. */
  ownedIds(): string[] {
    return [...this.owned.keys()];
  }

  /** True when the sync took this suggestion back itself. */
  wasDeleted(id: string): boolean {
    return this.deleted.has(id);
  }

  /** Settles when the running batch is done. */
  idle(): Promise<void> {
    return this.running ?? Promise.resolve();
  }

  private start(): Promise<void> {
    if (!this.running) {
      this.running = this.drain().finally(() => {
        this.running = null;
      });
    }
    return this.running;
  }

  private async drain(): Promise<void> {
    while (!this.closed && this.queue.length > 0) {
      const payload = this.queue.shift()!;
      if (this.ended.has(payload.session)) continue;
      try {
        await this.run(payload);
      } catch (error) {
        this.events.failed(error);
        const newer = this.queue.some((p) => p.session === payload.session);
        if (!newer && !this.ended.has(payload.session)) this.queue.unshift(payload);
        this.scheduleRetry();
        return;
      }
    }
  }

  private scheduleRetry(): void {
    if (this.closed || this.retryTimer !== null) return;
    this.retryTimer = this.timers.setTimeout(() => {
      this.retryTimer = null;
      void this.start();
    }, RETRY_MS);
  }

  private cancelRetry(): void {
    if (this.retryTimer !== null) this.timers.clearTimeout(this.retryTimer);
    this.retryTimer = null;
  }

  private async run({ session, adopted, drafts }: SyncPayload): Promise<void> {
    const adoptable = adopted.filter((record) => !this.forgotten.has(record.id));
    if (session !== this.session) {
      this.session = session;
      this.owned = new Map(adoptable.map((record) => [record.id, record]));
    } else {
      for (const record of adoptable)
        if (!this.owned.has(record.id) && !this.deleted.has(record.id))
          this.owned.set(record.id, record);
    }
    const live = () => !this.closed && this.session === session && !this.ended.has(session);
    const owned = [...this.owned.values()];
    const matches = matchDrafts(drafts.map(asDraft), owned);
    const kept = new Set<string>();
    for (const [index, draft] of drafts.entries()) {
      if (!live()) return;
      const match = matches[index];
      const body = bodyOf(draft);
      if (match) {
        kept.add(match.id);
        if (!contentChanged(match, asDraft(body))) continue;
        const record = await this.api.update(match.id, body);
        if (!live()) return;
        // One let go of meanwhile was decided: refused, it is no news.
        if (this.forgotten.has(match.id)) continue;
        if (record === null) {
          this.owned.delete(match.id);
          this.events.gone(match.id);
          continue;
        }
        this.owned.set(record.id, record);
        this.events.saved(record, false);
      } else {
        const record = await this.api.create(body);
        if (!live()) return;
        this.owned.set(record.id, record);
        kept.add(record.id);
        this.events.saved(record, true);
      }
    }
    for (const record of owned) {
      if (kept.has(record.id) || !live() || !this.owned.has(record.id)) continue;
      this.deleted.add(record.id);
      await this.api.remove(record.id);
      this.owned.delete(record.id);
      this.events.removed(record.id);
    }
  }
}
