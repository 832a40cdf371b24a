// @vitest-environment node
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { toBase64 } from "./base64";
import type { LiveClientOptions, LiveFrameIn } from "./liveClient";
import type { LiveStatus } from "./liveConnection";
import {
  LIVE_UPDATE_MAX_BYTES,
  LiveSync,
  type LiveConnection,
  type LiveSyncTarget,
} from "./liveSync";
import type { LiveObserver } from "./liveDocs";

function setup() {
  let observer: LiveObserver | undefined;
  const calls: unknown[][] = [];
  const target: LiveSyncTarget = {
    observeLive: (o) => {
      observer = o;
      return () => (observer = undefined);
    },
    setLiveJoined: (id, joined) => void calls.push(["liveJoined", id, joined]),
    applyLive: (id, update) => void calls.push(["applyLive", id, update.length]),
    markLiveSaved: async (id, _sv, seq) => void calls.push(["saved", id, seq]),
    markLiveDerivedSaved: async (id, derived) =>
      void calls.push(["derivedSaved", id, derived.plainText]),
    syncDoc: async (id) => {
      calls.push(["syncDoc", id]);
      return true;
    },
  };
  let status: LiveStatus = "connecting";
  const sent: Record<string, unknown>[] = [];
  let hooks!: LiveClientOptions;
  const connection: LiveConnection = {
    start: () => {},
    stop: () => {},
    setOnline: () => {},
    kick: () => {},
    getStatus: () => status,
    send: (frame) => {
      if (status !== "open") return false;
      sent.push(frame);
      return true;
    },
  };
  const logs: string[] = [];
  const live = new LiveSync({
    url: "ws://x",
    createSocket: () => {
      throw new Error("unused");
    },
    sync: target,
    log: (m) => logs.push(m),
    connect: (options) => {
      hooks = options;
      return connection;
    },
  });
  return {
    live,
    calls,
    sent,
    logs,
    observer: () => observer!,
    setStatus(next: LiveStatus) {
      status = next;
      hooks.onStatus?.(next);
    },
    receive: (frame: Record<string, unknown>) => hooks.onMessage?.(frame as unknown as LiveFrameIn),
  };
}

const docWith = (text: string) => {
  const doc = new Y.Doc();
  doc.getText("body").insert(0, text);
  return doc;
};

describe("LiveSync rooms", () => {
  it("joins a document opened while connecting once the connection opens", () => {
    const t = setup();
    const doc = docWith("x");
    t.observer().opened("p1", doc);
    expect(t.sent).toEqual([]);
    t.setStatus("open");
    expect(t.sent).toEqual([{ t: "join", doc: "p1", sv: toBase64(Y.encodeStateVector(doc)) }]);
  });

  it("on joined with an editing role applies the server's update, sends what it lacks and goes live", () => {
    const t = setup();
    t.setStatus("open");
    const doc = docWith("local");
    t.observer().opened("p1", doc);
    t.live.setLocalAwareness("p1", 7, { cursor: 1 });
    const server = new Y.Doc();
    t.receive({
      t: "joined",
      doc: "p1",
      role: "edit",
      update: toBase64(Y.encodeStateAsUpdate(server)),
      sv: toBase64(Y.encodeStateVector(server)),
    });
    expect(t.calls).toEqual([
      ["applyLive", "p1", 2],
      ["liveJoined", "p1", true],
    ]);
    expect(t.sent.slice(1).map((f) => f.t)).toEqual(["update", "awareness"]);
    expect(t.live.roleOf("p1")).toBe("edit");
  });

  it("with a view role applies the update but sends nothing and never goes live", () => {
    const t = setup();
    t.setStatus("open");
    t.observer().opened("p1", docWith("local"));
    t.receive({
      t: "joined",
      doc: "p1",
      role: "view",
      update: toBase64(new Uint8Array([0, 0])),
      sv: "AA==",
    });
    t.observer().localUpdate("p1", new Uint8Array([1, 2, 3]));
    expect(t.calls).toEqual([["applyLive", "p1", 2]]);
    expect(t.sent.map((f) => f.t)).toEqual(["join"]);
  });

  it("answers a joined for a released document with leave and makes no room", () => {
    const t = setup();
    t.setStatus("open");
    t.observer().opened("p1", docWith(""));
    t.observer().released("p1");
    t.receive({ t: "joined", doc: "p1", role: "edit", update: "AAA=", sv: "AA==" });
    expect(t.sent.map((f) => f.t)).toEqual(["join", "leave", "leave"]);
    expect(t.live.roleOf("p1")).toBeNull();
  });

  it("disconnects every room when the connection drops and rejoins on reopen", () => {
    const t = setup();
    t.setStatus("open");
    t.observer().opened("p1", docWith(""));
    t.receive({ t: "joined", doc: "p1", role: "owner", update: "AAA=", sv: "AA==" });
    t.setStatus("closed");
    expect(t.calls.at(-1)).toEqual(["liveJoined", "p1", false]);
    expect(t.live.roleOf("p1")).toBeNull();
    t.setStatus("open");
    expect(t.sent.filter((f) => f.t === "join")).toHaveLength(2);
  });
});

describe("LiveSync confirmations and presence", () => {
  function joined() {
    const t = setup();
    t.setStatus("open");
    t.observer().opened("p1", docWith(""));
    t.receive({ t: "joined", doc: "p1", role: "edit", update: "AAA=", sv: "AA==" });
    t.calls.length = 0;
    return t;
  }

  it("confirms only the newest derived text", () => {
    const t = joined();
    t.observer().derived("p1", { plainText: "four", markdown: "four" });
    t.observer().derived("p1", { plainText: "five", markdown: "five" });
    const [four, five] = t.sent.filter((f) => f.t === "derived").map((f) => f.id);
    t.receive({ t: "derived-saved", doc: "p1", id: four });
    expect(t.calls).toEqual([]);
    t.receive({ t: "derived-saved", doc: "p1", id: five });
    expect(t.calls).toEqual([["derivedSaved", "p1", "five"]]);
  });

  it("sends updates and derived text too large for a frame over HTTP at once, not over the socket", async () => {
    const t = joined();
    const sentBefore = t.sent.length;
    t.observer().localUpdate("p1", new Uint8Array(LIVE_UPDATE_MAX_BYTES + 1));
    t.observer().derived("p1", { plainText: "x".repeat(LIVE_UPDATE_MAX_BYTES), markdown: "x" });
    expect(t.calls).toEqual([]);
    await Promise.resolve();
    expect(t.calls).toEqual([["syncDoc", "p1"]]);
    t.observer().localUpdate("p1", new Uint8Array(LIVE_UPDATE_MAX_BYTES));
    expect(t.sent.slice(sentBefore).map((f) => f.t)).toEqual(["update"]);
  });

  it("sends what the server lacks after joining over HTTP when it is too large for a frame", async () => {
    const t = setup();
    t.setStatus("open");
    const doc = new Y.Doc();
    doc.getText("body").insert(0, "x".repeat(LIVE_UPDATE_MAX_BYTES));
    t.observer().opened("p1", doc);
    t.receive({ t: "joined", doc: "p1", role: "edit", update: "AAA=", sv: "AA==" });
    expect(t.sent.map((f) => f.t)).toEqual(["join"]);
    await Promise.resolve();
    expect(t.calls.at(-1)).toEqual(["syncDoc", "p1"]);
  });

  it("answers an update refused as too large by pushing the document over HTTP", async () => {
    const t = joined();
    t.receive({ t: "error", doc: "p1", code: "too_large" });
    t.receive({ t: "error", doc: "p1", code: "not_joined" });
    await Promise.resolve();
    expect(t.calls).toEqual([["syncDoc", "p1"]]);
  });

  it("passes saved confirmations and updates to the sync service", () => {
    const t = joined();
    t.receive({ t: "saved", doc: "p1", sv: "AA==", seq: 12 });
    t.receive({ t: "update", doc: "p1", update: "AAA=" });
    t.receive({ t: "update", doc: "p1", update: 5 });
    expect(t.calls).toEqual([
      ["saved", "p1", 12],
      ["applyLive", "p1", 2],
    ]);
  });

  it("keeps presence sorted by key, drops gone peers and ignores rooms still joining", () => {
    const t = joined();
    t.receive({
      t: "awareness",
      doc: "p1",
      peers: [
        { conn: "b", clientId: 1, user: { name: "B" }, state: { c: 1 } },
        { conn: "a", clientId: 2, user: { name: "A" }, state: { c: 2 } },
        { conn: "c", clientId: 3, user: {}, state: { c: 3 } },
      ],
    });
    t.receive({
      t: "awareness",
      doc: "p1",
      peers: [{ conn: "c", clientId: 3, user: {}, state: null }],
    });
    expect(t.live.presenceOf("p1").map((p) => p.key)).toEqual(["a:2", "b:1"]);

    t.observer().opened("p2", docWith(""));
    t.receive({
      t: "awareness",
      doc: "p2",
      peers: [{ conn: "z", clientId: 1, user: {}, state: {} }],
    });
    expect(t.live.presenceOf("p2")).toEqual([]);
  });

  it("passes nudges to their listeners and logs server errors", () => {
    const t = joined();
    const heard: string[] = [];
    t.live.onShared(() => heard.push("shared"));
    t.live.onDiscussion("p1", () => heard.push("discussion"));
    t.live.onNotifications(() => heard.push("notifications"));
    t.live.subscribeDoc("p1", () => {
      throw new Error("bad listener");
    });
    for (const frame of [
      { t: "shared" },
      { t: "discussion", doc: "p1" },
      { t: "notifications" },
      { t: "role", doc: "p1", role: "view" },
    ]) {
      t.receive(frame);
    }
    t.receive({ t: "error", doc: "p1", code: "bad_update" });
    expect(heard).toEqual(["shared", "discussion", "notifications"]);
    expect(t.live.roleOf("p1")).toBe("view");
    expect(t.logs).toEqual([
      "presence listener failed: Error: bad listener",
      "live error on p1: bad_update",
    ]);
  });
});
