/** Outcome of one sync run of a document. */
export type SyncResult =
  | { kind: "ok"; clean: boolean }
  | { kind: "failed"; error: "network" | "server" }
  | { kind: "auth" }
  | { kind: "skipped"; reason: "offline" | "rejected" }
  | { kind: "rejected"; reason: string };

/** A wanted push: the start of the burst and when its timer fires. */
export interface PendingPush {
  firstAt: number;
  dueAt: number;
}

/** Scheduler state of one document. */
export type DocSyncState =
  | { kind: "idle" }
  | ({ kind: "pending" } & PendingPush)
  | ({ kind: "backoff"; failures: number; retryAt: number } & PendingPush)
  | {
      kind: "inFlight";
      rerun: boolean;
      next: PendingPush | null;
      failures: number;
      retryAt: number;
    }
  | { kind: "rejected"; reason: string; at: number; retryAt: number | null };

/** Clock and tuning given with every scheduler event. */
export interface DocSyncContext {
  now: number;
  running: boolean;
  debounceMs: number;
  maxWaitMs: number;
  baseBackoffMs: number;
  maxBackoffMs: number;
  rejectedGapMs: number;
  rejectedCooldownMs: number;
}

/** Something that happened to a document that may change when it is pushed. */
export type DocSyncEvent =
  | { type: "schedule"; delayMs: number; maxWaitMs: number; local: boolean; restart: boolean }
  | { type: "timer" }
  | { type: "syncNow"; access: boolean }
  | { type: "done"; result: SyncResult; dirty: boolean; random: number }
  | { type: "saved" }
  | { type: "access"; pushInMs: number | null }
  | { type: "online" }
  | { type: "stop" };

/** Work the owner of the scheduler carries out, in list order. */
export type DocSyncEffect =
  { type: "setTimer"; at: number } | { type: "clearTimer" } | { type: "push" };

/** Result of one scheduler step. */
export interface DocSyncStep {
  state: DocSyncState;
  effects: DocSyncEffect[];
}
