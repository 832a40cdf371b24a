// @vitest-environment node
import { describe, expect, it } from "vitest";
import { IDLE, backoffMs, isDue, nextDocSync } from "./docSyncScheduler";
import type { DocSyncContext, DocSyncEffect, DocSyncEvent, DocSyncState } from "./docSyncTypes";

const CTX: DocSyncContext = {
  now: 100_000,
  running: true,
  debounceMs: 1500,
  maxWaitMs: 10_000,
  baseBackoffMs: 1000,
  maxBackoffMs: 60_000,
  rejectedGapMs: 30_000,
  rejectedCooldownMs: 600_000,
};
const NOW = CTX.now;

const edit = (delayMs = 1500, maxWaitMs = 10_000, local = true, restart = false): DocSyncEvent => ({
  type: "schedule",
  delayMs,
  maxWaitMs,
  local,
  restart,
});
const done = (
  result: Extract<DocSyncEvent, { type: "done" }>["result"],
  dirty = true,
  random = 0,
): DocSyncEvent => ({
  type: "done",
  result,
  dirty,
  random,
});
const pending = (firstAt: number, dueAt: number): DocSyncState => ({
  kind: "pending",
  firstAt,
  dueAt,
});
const backoff = (
  failures: number,
  retryAt: number,
  firstAt: number,
  dueAt: number,
): DocSyncState => ({
  kind: "backoff",
  failures,
  retryAt,
  firstAt,
  dueAt,
});
const inFlight = (
  over: Partial<Extract<DocSyncState, { kind: "inFlight" }>> = {},
): DocSyncState => ({
  kind: "inFlight",
  rerun: false,
  next: null,
  failures: 0,
  retryAt: 0,
  ...over,
});
const rejected = (at: number, retryAt: number | null, reason = "Forbidden"): DocSyncState => ({
  kind: "rejected",
  reason,
  at,
  retryAt,
});
const FRESH = inFlight();
const set = (at: number): DocSyncEffect => ({ type: "setTimer", at });
const CLEAR: DocSyncEffect = { type: "clearTimer" };
const PUSH: DocSyncEffect = { type: "push" };

type Row = [
  string,
  DocSyncState,
  DocSyncEvent,
  DocSyncState,
  DocSyncEffect[],
  Partial<DocSyncContext>?,
];

const rows: Row[] = [
  // schedule
  ["schedule is ignored while stopped", IDLE, edit(), IDLE, [], { running: false }],
  ["schedule from idle starts a burst", IDLE, edit(), pending(NOW, NOW + 1500), [set(NOW + 1500)]],
  [
    "schedule caps the wait at the burst start",
    pending(NOW - 9000, NOW + 500),
    edit(),
    pending(NOW - 9000, NOW + 1000),
    [set(NOW + 1000)],
  ],
  [
    "schedule never lands in the past",
    pending(NOW - 20_000, NOW),
    edit(),
    pending(NOW - 20_000, NOW),
    [set(NOW)],
  ],
  [
    "schedule re-arms an unchanged due time",
    pending(NOW, NOW + 1500),
    edit(),
    pending(NOW, NOW + 1500),
    [set(NOW + 1500)],
  ],
  [
    "schedule with restart begins a new burst",
    pending(NOW - 9000, NOW + 500),
    edit(1500, 10_000, true, true),
    pending(NOW, NOW + 1500),
    [set(NOW + 1500)],
  ],
  [
    "schedule in back-off keeps the retry floor",
    backoff(2, NOW + 4000, NOW - 10, NOW + 4000),
    edit(),
    backoff(2, NOW + 4000, NOW - 10, NOW + 4000),
    [set(NOW + 4000)],
  ],
  [
    "schedule during a run records the follow-up",
    inFlight({ retryAt: NOW + 3000, failures: 1 }),
    edit(),
    inFlight({ retryAt: NOW + 3000, failures: 1, next: { firstAt: NOW, dueAt: NOW + 3000 } }),
    [],
  ],
  [
    "schedule during a run keeps the follow-up's burst",
    inFlight({ next: { firstAt: NOW - 9500, dueAt: NOW } }),
    edit(),
    inFlight({ next: { firstAt: NOW - 9500, dueAt: NOW + 500 } }),
    [],
  ],
  [
    "a remote change leaves a refusal alone",
    rejected(NOW - 10, null),
    edit(1500, 10_000, false),
    rejected(NOW - 10, null),
    [],
  ],
  [
    "a remote change re-arms a planned retry",
    rejected(NOW - 10, NOW + 50),
    edit(1500, 10_000, false),
    rejected(NOW - 10, NOW + 50),
    [set(NOW + 50)],
  ],
  [
    "a local edit retries a refusal after the gap",
    rejected(NOW - 10, null),
    edit(),
    rejected(NOW - 10, NOW + 29_990),
    [set(NOW + 29_990)],
  ],
  [
    "a local edit only brings a retry earlier",
    rejected(NOW - 40_000, NOW + 500_000),
    edit(),
    rejected(NOW - 40_000, NOW + 1500),
    [set(NOW + 1500)],
  ],
  // timer
  [
    "timer on pending pushes without clearing",
    pending(NOW - 1500, NOW),
    { type: "timer" },
    FRESH,
    [PUSH],
  ],
  [
    "timer on back-off carries the failures",
    backoff(3, NOW, NOW - 9, NOW),
    { type: "timer" },
    inFlight({ failures: 3, retryAt: NOW }),
    [PUSH],
  ],
  [
    "timer on a refusal with a retry pushes",
    rejected(NOW - 600_000, NOW),
    { type: "timer" },
    FRESH,
    [PUSH],
  ],
  [
    "timer on a refusal is ignored while stopped",
    rejected(NOW - 600_000, NOW),
    { type: "timer" },
    rejected(NOW - 600_000, NOW),
    [],
    { running: false },
  ],
  ["timer on idle does nothing", IDLE, { type: "timer" }, IDLE, []],
  // syncNow
  ["syncNow on idle pushes", IDLE, { type: "syncNow", access: false }, FRESH, [PUSH]],
  [
    "syncNow on pending clears the timer and pushes",
    pending(NOW, NOW + 1500),
    { type: "syncNow", access: false },
    FRESH,
    [CLEAR, PUSH],
  ],
  [
    "syncNow on back-off keeps the failures",
    backoff(2, NOW + 2000, NOW, NOW + 2000),
    { type: "syncNow", access: false },
    inFlight({ failures: 2, retryAt: NOW + 2000 }),
    [CLEAR, PUSH],
  ],
  [
    "syncNow during a run asks for a rerun only",
    FRESH,
    { type: "syncNow", access: false },
    inFlight({ rerun: true }),
    [],
  ],
  [
    "syncNow inside the refusal gap does nothing",
    rejected(NOW - 10, null),
    { type: "syncNow", access: false },
    rejected(NOW - 10, null),
    [],
  ],
  [
    "syncNow after the refusal gap pushes",
    rejected(NOW - 30_000, null),
    { type: "syncNow", access: false },
    FRESH,
    [PUSH],
  ],
  [
    "a server-reported change retries a refusal at once",
    rejected(NOW - 10, NOW + 50),
    { type: "syncNow", access: true },
    FRESH,
    [CLEAR, PUSH],
  ],
  // done
  ["done outside a run is ignored", IDLE, done({ kind: "ok", clean: true }), IDLE, []],
  [
    "a refusal of a dirty document cools down",
    FRESH,
    done({ kind: "rejected", reason: "No access" }),
    rejected(NOW, NOW + 600_000, "No access"),
    [set(NOW + 600_000)],
  ],
  [
    "a refusal of a clean document waits for no retry",
    FRESH,
    done({ kind: "rejected", reason: "No access" }, false),
    rejected(NOW, null, "No access"),
    [],
  ],
  [
    "a refusal after stop plans no retry",
    FRESH,
    done({ kind: "rejected", reason: "x" }),
    rejected(NOW, null, "x"),
    [],
    { running: false },
  ],
  [
    "any other result after stop goes idle",
    inFlight({ rerun: true }),
    done({ kind: "failed", error: "network" }),
    IDLE,
    [],
    { running: false },
  ],
  [
    "ok with a rerun is due now",
    inFlight({ rerun: true }),
    done({ kind: "ok", clean: true }),
    pending(NOW, NOW),
    [set(NOW)],
  ],
  [
    "ok but not clean debounces again",
    inFlight({ next: { firstAt: NOW - 9000, dueAt: NOW + 1 } }),
    done({ kind: "ok", clean: false }),
    pending(NOW - 9000, NOW + 1000),
    [set(NOW + 1000)],
  ],
  [
    "clean ok takes the follow-up",
    inFlight({ next: { firstAt: NOW - 5, dueAt: NOW + 700 } }),
    done({ kind: "ok", clean: true }),
    pending(NOW - 5, NOW + 700),
    [set(NOW + 700)],
  ],
  ["clean ok without a follow-up is idle", FRESH, done({ kind: "ok", clean: true }), IDLE, []],
  [
    "the first failure backs off 1 s plus jitter",
    FRESH,
    done({ kind: "failed", error: "server" }, true, 0.5),
    backoff(1, NOW + 1125, NOW, NOW + 1125),
    [set(NOW + 1125)],
  ],
  [
    "the third failure waits 4 s plus half of 1 s",
    inFlight({ failures: 2 }),
    done({ kind: "failed", error: "network" }, true, 0.5),
    backoff(3, NOW + 4500, NOW, NOW + 4500),
    [set(NOW + 4500)],
  ],
  [
    "the tenth failure stays at 60 s",
    inFlight({ failures: 9 }),
    done({ kind: "failed", error: "network" }, true, 0.999),
    backoff(10, NOW + 60_999, NOW, NOW + 60_999),
    [set(NOW + 60_999)],
  ],
  [
    "a skipped rerun keeps its back-off",
    inFlight({ rerun: true, failures: 2, retryAt: NOW + 900 }),
    done({ kind: "skipped", reason: "offline" }),
    backoff(2, NOW + 900, NOW, NOW + 900),
    [set(NOW + 900)],
  ],
  [
    "an auth rerun without failures is pending",
    inFlight({ rerun: true }),
    done({ kind: "auth" }),
    pending(NOW, NOW),
    [set(NOW)],
  ],
  [
    "a skipped run takes its follow-up",
    inFlight({ next: { firstAt: NOW - 1, dueAt: NOW + 1499 } }),
    done({ kind: "skipped", reason: "offline" }),
    pending(NOW - 1, NOW + 1499),
    [set(NOW + 1499)],
  ],
  [
    "a skipped run without follow-up is idle",
    inFlight({ failures: 4 }),
    done({ kind: "auth" }),
    IDLE,
    [],
  ],
  // saved, access, online, stop
  [
    "saved during a run drops the follow-up",
    inFlight({ next: { firstAt: 1, dueAt: 2 } }),
    { type: "saved" },
    FRESH,
    [],
  ],
  [
    "saved on a refusal clears its timer",
    rejected(NOW - 5, NOW + 5),
    { type: "saved" },
    IDLE,
    [CLEAR],
  ],
  [
    "saved on back-off clears its timer",
    backoff(1, NOW + 5, NOW, NOW + 5),
    { type: "saved" },
    IDLE,
    [CLEAR],
  ],
  [
    "live access pushes a refused document later",
    rejected(NOW - 5, null),
    { type: "access", pushInMs: 15_000 },
    pending(NOW, NOW + 15_000),
    [set(NOW + 15_000)],
  ],
  [
    "live access without a push forgets the refusal",
    rejected(NOW - 5, NOW + 5),
    { type: "access", pushInMs: null },
    IDLE,
    [CLEAR],
  ],
  [
    "live access changes nothing elsewhere",
    pending(NOW, NOW + 5),
    { type: "access", pushInMs: 15_000 },
    pending(NOW, NOW + 5),
    [],
  ],
  [
    "online turns back-off into pending without a timer effect",
    backoff(2, NOW + 9, NOW, NOW + 9),
    { type: "online" },
    pending(NOW, NOW + 9),
    [],
  ],
  [
    "online forgets a run's back-off",
    inFlight({ failures: 3, retryAt: NOW + 8 }),
    { type: "online" },
    FRESH,
    [],
  ],
  ["stop on pending clears the timer", pending(NOW, NOW + 5), { type: "stop" }, IDLE, [CLEAR]],
  [
    "stop keeps a run but forgets its follow-ups",
    inFlight({ rerun: true, next: { firstAt: 1, dueAt: 2 }, failures: 1 }),
    { type: "stop" },
    inFlight({ failures: 1 }),
    [],
  ],
  [
    "stop on a refusal cancels its retry",
    rejected(NOW - 5, NOW + 5),
    { type: "stop" },
    rejected(NOW - 5, null),
    [CLEAR],
  ],
];

describe("nextDocSync", () => {
  it.each(rows)("%s", (_name, state, event, expected, effects, ctx) => {
    expect(nextDocSync(state, event, { ...CTX, ...ctx })).toEqual({ state: expected, effects });
  });

  it("pushes an edit made every second 10 s after the first one", () => {
    let state: DocSyncState = IDLE;
    let pushedAt: number | null = null;
    for (let t = 0; pushedAt === null && t < 20_000; t += 100) {
      const ctx = { ...CTX, now: t };
      if (t % 1000 === 0) state = nextDocSync(state, edit(), ctx).state;
      const at = state.kind === "pending" ? state.dueAt : null;
      if (at !== null && at <= t) {
        const step = nextDocSync(state, { type: "timer" }, ctx);
        if (step.effects.some((e) => e.type === "push")) pushedAt = t;
        state = step.state;
      }
    }
    expect(pushedAt).toBe(10_000);
  });

  it("keeps its invariants over random event sequences", () => {
    let seed = 7;
    const random = () => (seed = (seed * 1_103_515_245 + 12_345) % 2 ** 31) / 2 ** 31;
    const events = (): DocSyncEvent[] => [
      edit(1500, 10_000, random() < 0.7, random() < 0.2),
      { type: "timer" },
      { type: "syncNow", access: random() < 0.3 },
      done({ kind: "ok", clean: random() < 0.5 }, random() < 0.5, random()),
      done({ kind: "failed", error: "network" }, true, random()),
      done({ kind: "rejected", reason: "x" }, random() < 0.5, random()),
      done({ kind: "skipped", reason: "offline" }, true, random()),
      { type: "saved" },
      { type: "access", pushInMs: random() < 0.5 ? 15_000 : null },
      { type: "online" },
    ];
    let state: DocSyncState = IDLE;
    let now = 0;
    for (let i = 0; i < 5000; i++) {
      now += Math.floor(random() * 3000);
      const options = events();
      const event = options[Math.floor(random() * options.length)]!;
      const step = nextDocSync(state, event, { ...CTX, now });
      if (state.kind === "inFlight") expect(step.effects).not.toContainEqual(PUSH);
      if (step.state.kind === "backoff")
        expect(step.state.dueAt).toBeGreaterThanOrEqual(step.state.retryAt);
      const before = "failures" in state ? state.failures : 0;
      const after = "failures" in step.state ? step.state.failures : 0;
      if (after > before)
        expect(event.type === "done" && event.result.kind === "failed").toBe(true);
      state = step.state;
    }
  });
});

describe("scheduler helpers", () => {
  it("doubles the back-off from 1 s and caps it at 60 s", () => {
    expect([1, 2, 3, 4, 5, 6, 7, 10].map((n) => backoffMs(n, CTX))).toEqual([
      1000, 2000, 4000, 8000, 16_000, 32_000, 60_000, 60_000,
    ]);
  });

  it("lets a sweep push only idle, pending and expired back-off", () => {
    expect(
      [
        IDLE,
        pending(0, 9),
        backoff(1, NOW, 0, NOW),
        backoff(1, NOW + 1, 0, NOW + 1),
        FRESH,
        rejected(0, null),
      ].map((s) => isDue(s, NOW)),
    ).toEqual([true, true, true, false, false, false]);
  });
});
