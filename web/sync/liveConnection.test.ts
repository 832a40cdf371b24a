// @vitest-environment node
import { describe, expect, it } from "vitest";
import { backoffDelay } from "./backoff";
import {
  LIVE_INITIAL,
  liveStatus,
  liveUrl,
  nextLive,
  type LiveEffect,
  type LiveEvent,
  type LiveState,
} from "./liveConnection";

const S1 = { name: "socket 1" };
const S2 = { name: "socket 2" };

type Row = [string, LiveState, LiveEvent, LiveState, LiveEffect[]];

const rows: Row[] = [
  [
    "start while online connects",
    LIVE_INITIAL,
    { type: "start" },
    { kind: "connecting", failures: 0 },
    ["createSocket"] as never,
  ],
  [
    "start while offline waits offline",
    { kind: "idle", online: false },
    { type: "start" },
    { kind: "offline" },
    [],
  ],
  [
    "stop while awaiting hello closes with bye",
    { kind: "awaitingHello", socket: S1, failures: 0 },
    { type: "stop" },
    { kind: "stopped", online: true },
    [{ type: "closeSocket", socket: S1, code: 1000, reason: "bye" }],
  ],
  [
    "stop while open also stops the ping",
    { kind: "open", socket: S1 },
    { type: "stop" },
    { kind: "stopped", online: true },
    [{ type: "closeSocket", socket: S1, code: 1000, reason: "bye" }, { type: "stopPing" }],
  ],
  [
    "stop while offline remembers being offline",
    { kind: "offline" },
    { type: "stop" },
    { kind: "stopped", online: false },
    [],
  ],
  [
    "stop while idle keeps the online flag",
    { kind: "idle", online: false },
    { type: "stop" },
    { kind: "stopped", online: false },
    [],
  ],
  [
    "going offline in back-off cancels the retry",
    { kind: "backoff", failures: 2 },
    { type: "online", online: false },
    { kind: "offline" },
    [{ type: "cancelRetry" }],
  ],
  [
    "going offline while open closes with offline",
    { kind: "open", socket: S1 },
    { type: "online", online: false },
    { kind: "offline" },
    [{ type: "closeSocket", socket: S1, code: 1000, reason: "offline" }, { type: "stopPing" }],
  ],
  [
    "online changes only the flag while stopped",
    { kind: "stopped", online: false },
    { type: "online", online: true },
    { kind: "stopped", online: true },
    [],
  ],
  [
    "coming online from offline connects from zero",
    { kind: "offline" },
    { type: "online", online: true },
    { kind: "connecting", failures: 0 },
    ["createSocket"] as never,
  ],
  [
    "kick in back-off connects at once",
    { kind: "backoff", failures: 4 },
    { type: "kick" },
    { kind: "connecting", failures: 0 },
    [{ type: "cancelRetry" }, "createSocket"] as never,
  ],
  [
    "kick after an auth failure connects",
    { kind: "authFailed" },
    { type: "kick" },
    { kind: "connecting", failures: 0 },
    ["createSocket"] as never,
  ],
  [
    "kick while open does nothing",
    { kind: "open", socket: S1 },
    { type: "kick" },
    { kind: "open", socket: S1 },
    [],
  ],
  [
    "kick while connecting does nothing",
    { kind: "connecting", failures: 1 },
    { type: "kick" },
    { kind: "connecting", failures: 1 },
    [],
  ],
  [
    "a due retry connects with the failure count",
    { kind: "backoff", failures: 3 },
    { type: "retryDue" },
    { kind: "connecting", failures: 3 },
    ["createSocket"] as never,
  ],
  [
    "a socket made after stop is closed at once",
    { kind: "stopped", online: true },
    { type: "socketCreated", from: { kind: "connecting", failures: 0 }, socket: S1 },
    { kind: "stopped", online: true },
    [{ type: "closeSocket", socket: S1 }],
  ],
  [
    "hello from the current socket opens",
    { kind: "awaitingHello", socket: S1, failures: 2 },
    { type: "hello", socket: S1 },
    { kind: "open", socket: S1 },
    [{ type: "startPing" }],
  ],
  [
    "hello from an old socket is ignored",
    { kind: "awaitingHello", socket: S1, failures: 2 },
    { type: "hello", socket: S2 },
    { kind: "awaitingHello", socket: S1, failures: 2 },
    [],
  ],
  [
    "a drop before hello adds to the failures",
    { kind: "awaitingHello", socket: S1, failures: 2 },
    { type: "closed", socket: S1, code: 1006 },
    { kind: "backoff", failures: 3 },
    [{ type: "scheduleRetry", failures: 3 }],
  ],
  [
    "a drop of an open connection starts again at one",
    { kind: "open", socket: S1 },
    { type: "closed", socket: S1, code: 1006 },
    { kind: "backoff", failures: 1 },
    [{ type: "stopPing" }, { type: "scheduleRetry", failures: 1 }],
  ],
  [
    "4401 while open stops and reports without retry",
    { kind: "open", socket: S1 },
    { type: "closed", socket: S1, code: 4401 },
    { kind: "authFailed" },
    [{ type: "stopPing" }, { type: "authFailed" }],
  ],
  [
    "a close of an old socket is ignored",
    { kind: "open", socket: S1 },
    { type: "closed", socket: S2, code: 1006 },
    { kind: "open", socket: S1 },
    [],
  ],
];

// "createSocket" in a row stands for the effect whose `from` is the new connecting state itself.
function expand(effects: LiveEffect[], state: LiveState): LiveEffect[] {
  return effects.map((e) =>
    (e as unknown) === "createSocket" ? ({ type: "createSocket", from: state } as LiveEffect) : e,
  );
}

describe("nextLive", () => {
  it.each(rows)("%s", (_name, state, event, expected, effects) => {
    const step = nextLive(state, event);
    expect(step.state).toEqual(expected);
    expect(step.effects).toEqual(expand(effects, step.state));
    const create = step.effects.find((e) => e.type === "createSocket");
    if (create) expect(create.from).toBe(step.state);
  });

  it("accepts a socket only for the very attempt that created it", () => {
    const first = nextLive(LIVE_INITIAL, { type: "start" }).state;
    const lookalike = { kind: "connecting", failures: 0 } as LiveState;
    expect(nextLive(first, { type: "socketCreated", from: lookalike, socket: S1 }).effects).toEqual(
      [{ type: "closeSocket", socket: S1 }],
    );
    expect(nextLive(first, { type: "socketCreated", from: first, socket: S1 }).state).toEqual({
      kind: "awaitingHello",
      socket: S1,
      failures: 0,
    });
    expect(nextLive(first, { type: "createFailed", from: first })).toEqual({
      state: { kind: "backoff", failures: 1 },
      effects: [{ type: "scheduleRetry", failures: 1 }],
    });
  });

  it("shows connecting until hello and closed after a drop", () => {
    expect(
      (
        [
          { kind: "idle", online: true },
          { kind: "awaitingHello", socket: S1, failures: 0 },
          { kind: "open", socket: S1 },
          { kind: "backoff", failures: 1 },
          { kind: "authFailed" },
        ] as LiveState[]
      ).map(liveStatus),
    ).toEqual(["idle", "connecting", "open", "closed", "closed"]);
  });
});

describe("live helpers", () => {
  it("maps http to ws and https to wss", () => {
    expect(liveUrl("https://pw.example")).toBe("wss://pw.example/api/live");
    expect(liveUrl("http://127.0.0.1:8420")).toBe("ws://127.0.0.1:8420/api/live");
  });

  it("backs off 1, 2, 4, 8, 16 s then 30 s, with jitter under a quarter or 1 s", () => {
    expect([1, 2, 3, 4, 5, 6, 9].map((n) => backoffDelay(n, 1000, 30_000, 0))).toEqual([
      1000, 2000, 4000, 8000, 16_000, 30_000, 30_000,
    ]);
    expect(backoffDelay(3, 1000, 30_000, 0.9999)).toBe(4999);
    expect(backoffDelay(1, 1000, 30_000, 0.9999)).toBe(1249);
  });
});
