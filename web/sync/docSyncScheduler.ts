import { exponentialMs, jitterMs } from "./backoff";
import type {
  DocSyncContext,
  DocSyncEffect,
  DocSyncEvent,
  DocSyncState,
  DocSyncStep,
  PendingPush,
  SyncResult,
} from "./docSyncTypes";

/** Least gap after a refusal before a local edit or an explicit sync may retry. */
export const REJECTED_GAP_MS = 30_000;
/** Automatic retry of a refused document that still has unsent changes. */
export const REJECTED_COOLDOWN_MS = 600_000;

/** The state of a document with nothing to push. */
export const IDLE: DocSyncState = Object.freeze({ kind: "idle" }) as DocSyncState;

type InFlight = Extract<DocSyncState, { kind: "inFlight" }>;

const FRESH_RUN: InFlight = { kind: "inFlight", rerun: false, next: null, failures: 0, retryAt: 0 };

/** When the document's timer should fire in this state, or null for no timer. */
export function timerAt(state: DocSyncState): number | null {
  switch (state.kind) {
    case "pending":
    case "backoff":
      return state.dueAt;
    case "rejected":
      return state.retryAt;
    default:
      return null;
  }
}

/** Whether a periodic sweep may push the document now. */
export function isDue(state: DocSyncState, now: number): boolean {
  switch (state.kind) {
    case "idle":
    case "pending":
      return true;
    case "backoff":
      return state.retryAt <= now;
    default:
      return false;
  }
}

/** Back-off before the retry after `failures` consecutive failed runs, without jitter. */
export function backoffMs(
  failures: number,
  ctx: Pick<DocSyncContext, "baseBackoffMs" | "maxBackoffMs">,
): number {
  return exponentialMs(failures, ctx.baseBackoffMs, ctx.maxBackoffMs);
}

/** Debounced due time: `d` after now, never later than `w` after the burst began, never before `floor`. */
function due(first: number, now: number, d: number, w: number, floor: number): number {
  return Math.max(Math.min(now + d, Math.max(first + w, now)), floor);
}

function run(failures: number, retryAt: number): InFlight {
  return { kind: "inFlight", rerun: false, next: null, failures, retryAt };
}

/** Pending, or back-off when the run it came from had failures behind it: a skipped run keeps its back-off. */
function afterUnsentRun(
  failures: number,
  retryAt: number,
  firstAt: number,
  dueAt: number,
): DocSyncState {
  return failures > 0
    ? { kind: "backoff", failures, retryAt, firstAt, dueAt }
    : { kind: "pending", firstAt, dueAt };
}

function onSchedule(
  state: DocSyncState,
  event: Extract<DocSyncEvent, { type: "schedule" }>,
  ctx: DocSyncContext,
): DocSyncState {
  if (!ctx.running) return state;
  const { now } = ctx;
  const { delayMs, maxWaitMs, restart } = event;
  switch (state.kind) {
    case "idle":
      return { kind: "pending", firstAt: now, dueAt: due(now, now, delayMs, maxWaitMs, 0) };
    case "pending": {
      const first = restart ? now : state.firstAt;
      return { kind: "pending", firstAt: first, dueAt: due(first, now, delayMs, maxWaitMs, 0) };
    }
    case "backoff": {
      const first = restart ? now : state.firstAt;
      return {
        ...state,
        firstAt: first,
        dueAt: due(first, now, delayMs, maxWaitMs, state.retryAt),
      };
    }
    case "inFlight": {
      const first = restart ? now : (state.next?.firstAt ?? now);
      return {
        ...state,
        next: { firstAt: first, dueAt: due(first, now, delayMs, maxWaitMs, state.retryAt) },
      };
    }
    case "rejected": {
      if (!event.local) return state;
      const u = Math.max(state.at + ctx.rejectedGapMs, now + delayMs);
      return { ...state, retryAt: state.retryAt === null ? u : Math.min(state.retryAt, u) };
    }
  }
}

function onTimer(state: DocSyncState, ctx: DocSyncContext): DocSyncState {
  switch (state.kind) {
    case "pending":
      return FRESH_RUN;
    case "backoff":
      return run(state.failures, state.retryAt);
    case "rejected":
      return state.retryAt !== null && ctx.running ? FRESH_RUN : state;
    default:
      return state;
  }
}

function onSyncNow(state: DocSyncState, access: boolean, ctx: DocSyncContext): DocSyncState {
  switch (state.kind) {
    case "idle":
    case "pending":
      return FRESH_RUN;
    case "backoff":
      return run(state.failures, state.retryAt);
    case "inFlight":
      return { ...state, rerun: true };
    case "rejected":
      return access || ctx.now >= state.at + ctx.rejectedGapMs ? FRESH_RUN : state;
  }
}

function onDone(
  state: DocSyncState,
  result: SyncResult,
  dirty: boolean,
  random: number,
  ctx: DocSyncContext,
) {
  if (state.kind !== "inFlight") return state;
  const { now } = ctx;
  if (result.kind === "rejected") {
    const retryAt = dirty && ctx.running ? now + ctx.rejectedCooldownMs : null;
    return { kind: "rejected", reason: result.reason, at: now, retryAt } satisfies DocSyncState;
  }
  if (!ctx.running) return IDLE;
  const k = state.next?.firstAt ?? now;
  switch (result.kind) {
    case "ok":
      if (state.rerun) return { kind: "pending", firstAt: k, dueAt: now } satisfies DocSyncState;
      if (!result.clean) {
        return {
          kind: "pending",
          firstAt: k,
          dueAt: due(k, now, ctx.debounceMs, ctx.maxWaitMs, 0),
        } satisfies DocSyncState;
      }
      return state.next ? pending(state.next) : IDLE;
    case "failed": {
      const failures = state.failures + 1;
      const b = backoffMs(failures, ctx);
      const retryAt = now + b + jitterMs(b, random);
      return {
        kind: "backoff",
        failures,
        retryAt,
        firstAt: k,
        dueAt: retryAt,
      } satisfies DocSyncState;
    }
    case "auth":
    case "skipped":
      if (state.rerun)
        return afterUnsentRun(state.failures, state.retryAt, k, Math.max(now, state.retryAt));
      if (state.next)
        return afterUnsentRun(state.failures, state.retryAt, state.next.firstAt, state.next.dueAt);
      return IDLE;
  }
}

function pending(push: PendingPush): DocSyncState {
  return { kind: "pending", firstAt: push.firstAt, dueAt: push.dueAt };
}

function transition(state: DocSyncState, event: DocSyncEvent, ctx: DocSyncContext): DocSyncState {
  switch (event.type) {
    case "schedule":
      return onSchedule(state, event, ctx);
    case "timer":
      return onTimer(state, ctx);
    case "syncNow":
      return onSyncNow(state, event.access, ctx);
    case "done":
      return onDone(state, event.result, event.dirty, event.random, ctx);
    case "saved":
      return state.kind === "inFlight" ? { ...state, next: null } : IDLE;
    case "access":
      if (state.kind !== "rejected") return state;
      return event.pushInMs !== null && ctx.running
        ? { kind: "pending", firstAt: ctx.now, dueAt: ctx.now + event.pushInMs }
        : IDLE;
    case "online":
      if (state.kind === "backoff")
        return { kind: "pending", firstAt: state.firstAt, dueAt: state.dueAt };
      if (state.kind === "inFlight") return { ...state, failures: 0, retryAt: 0 };
      return state;
    case "stop":
      if (state.kind === "inFlight") return { ...state, rerun: false, next: null };
      if (state.kind === "rejected") return { ...state, retryAt: null };
      return IDLE;
  }
}

/** Decides the next scheduler state of one document and the timer and push effects that follow from it. */
export function nextDocSync(
  state: DocSyncState,
  event: DocSyncEvent,
  ctx: DocSyncContext,
): DocSyncStep {
  const next = transition(state, event, ctx);
  const t0 = timerAt(state);
  const t1 = timerAt(next);
  const effects: DocSyncEffect[] = [];
  if (t1 === null) {
    if (t0 !== null && event.type !== "timer") effects.push({ type: "clearTimer" });
  } else if (t1 !== t0 || event.type === "schedule") {
    effects.push({ type: "setTimer", at: t1 });
  }
  if (next.kind === "inFlight" && state.kind !== "inFlight") effects.push({ type: "push" });
  return { state: next, effects };
}
