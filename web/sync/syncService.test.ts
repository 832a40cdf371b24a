// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { emptyRecord } from "./store/docRecord";
import { PURGE_QUEUE_KEY } from "./purgeQueue";
import { SyncService, type SyncTransport } from "./syncService";
import { CHANGES_CURSOR_KEY, PULL_PARALLEL } from "./changeFeedPull";
import { REMOTE_ORIGIN } from "./origins";
import { FakeSyncServer } from "./testSupport/fakeSyncServer";
import { MemoryDocStore } from "./testSupport/memoryDocStore";
import { TransportError } from "./transportError";

function device(server: FakeSyncServer, transport: SyncTransport = server.transport()) {
  const store = new MemoryDocStore();
  const logs: string[] = [];
  const service = new SyncService({ store, transport, random: () => 0, log: (m) => logs.push(m) });
  return { store, service, logs };
}

const type = (doc: Y.Doc, text: string) =>
  doc.getText("body").insert(doc.getText("body").length, text);
const body = (doc: Y.Doc) => doc.getText("body").toString();

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("SyncService pushes", () => {
  it("stores an edit locally first, pushes it after the debounce and marks it clean", async () => {
    const server = new FakeSyncServer();
    const { store, service } = device(server);
    await service.start();
    await vi.advanceTimersByTimeAsync(0);
    const doc = await service.open("p1");
    type(doc, "hello");
    expect(service.getStatus().pending).toBe(1);
    await vi.advanceTimersByTimeAsync(300);
    expect(store.record("p1")?.dirty).toBe(true);
    expect(server.calls).not.toContain("sync p1");
    await vi.advanceTimersByTimeAsync(1200);
    expect(server.text("p1")).toBe("hello");
    const record = store.record("p1")!;
    expect([record.dirty, record.seq > 0, record.serverStateVector !== null]).toEqual([
      false,
      true,
      true,
    ]);
    expect(service.getStatus()).toMatchObject({ pending: 0, error: null, syncing: false });
  });

  it("keeps a document dirty when it changes while its request is in the air", async () => {
    const server = new FakeSyncServer();
    const inner = server.transport();
    let release: () => void = () => {};
    const gate = new Promise<void>((r) => (release = r));
    const transport: SyncTransport = {
      ...inner,
      sync: async (id, request) => {
        await gate;
        return inner.sync(id, request);
      },
    };
    const { service } = device(server, transport);
    await service.start();
    const doc = await service.open("p1");
    type(doc, "a");
    const first = service.syncDoc("p1");
    await vi.advanceTimersByTimeAsync(0);
    type(doc, "b");
    release();
    await first;
    expect(service.getStatus().pending).toBe(1);
    expect(service.docSyncState("p1").kind).toBe("pending");
    await vi.advanceTimersByTimeAsync(1500);
    expect(server.text("p1")).toBe("ab");
    expect(service.getStatus().pending).toBe(0);
  });

  it("backs off on server errors, keeps the edit and resumes when the server is back", async () => {
    const server = new FakeSyncServer();
    const { store, service } = device(server);
    await service.start();
    const doc = await service.open("p1");
    server.failWith = "server";
    type(doc, "kept");
    await vi.advanceTimersByTimeAsync(1500);
    expect(service.docSyncState("p1")).toMatchObject({ kind: "backoff", failures: 1 });
    expect(service.getStatus().error).toBe("fake server");
    expect(store.record("p1")?.dirty).toBe(true);
    server.failWith = null;
    await vi.advanceTimersByTimeAsync(1000);
    expect(server.text("p1")).toBe("kept");
    expect(service.getStatus().error).toBeNull();
  });

  it("shows Signed out after an auth failure and again after coming back online", async () => {
    const server = new FakeSyncServer();
    const { service } = device(server);
    await service.start();
    const doc = await service.open("p1");
    server.failWith = "auth";
    type(doc, "x");
    await vi.advanceTimersByTimeAsync(1500);
    expect(service.getStatus()).toMatchObject({ authExpired: true, error: "Signed out" });
    service.setOnline(false);
    service.setOnline(true);
    expect(service.getStatus().error).toBe("Signed out");
  });

  it("answers not_found for a refused document inside its gap and offline when offline", async () => {
    const server = new FakeSyncServer();
    server.refused.set("p1", "No access");
    const { service } = device(server);
    await service.start();
    expect(await service.fetchDoc("p1")).toBe("not_found");
    expect(service.docSyncState("p1")).toMatchObject({ kind: "rejected", reason: "No access" });
    const calls = server.calls.length;
    expect(await service.fetchDoc("p1")).toBe("not_found");
    expect(server.calls).toHaveLength(calls);
    service.setOnline(false);
    expect(await service.fetchDoc("p1")).toBe("offline");
  });
});

describe("SyncService live confirmations", () => {
  it("keeps a refused document parked when the socket saves only part of it, and frees it once the server has all", async () => {
    const server = new FakeSyncServer();
    server.refused.set("p1", "This page is too large to sync.");
    const { service } = device(server);
    await service.start();
    const doc = await service.open("p1");
    type(doc, "big paste");
    await vi.advanceTimersByTimeAsync(1500);
    expect(service.docSyncState("p1")).toMatchObject({ kind: "rejected" });
    const partOfIt = new Y.Doc();
    partOfIt.getText("body").insert(0, "small edit");
    await service.markLiveSaved("p1", Y.encodeStateVector(partOfIt), 3);
    expect(service.docSyncState("p1")).toMatchObject({ kind: "rejected" });
    await service.markLiveSaved("p1", Y.encodeStateVector(doc), 4);
    expect(service.docSyncState("p1").kind).toBe("idle");
    expect(service.getStatus().pending).toBe(0);
  });
});

describe("SyncService pushNow", () => {
  it("hands over held edits and answers pushed only once the server holds them", async () => {
    const server = new FakeSyncServer();
    const { service } = device(server);
    await service.start();
    const doc = await service.open("p1");
    // An editor that still holds "chip" when asked to push.
    let held = "chip";
    service.addEditHolder(() => {
      type(doc, held);
      held = "";
    });
    expect(await service.pushNow("p1")).toBe("pushed");
    expect(server.text("p1")).toBe("chip");
    server.failWith = "network";
    type(doc, " later");
    expect(await service.pushNow("p1")).toBe("waiting");
    expect(server.text("p1")).toBe("chip");
    server.failWith = null;
    server.deleted.add("p1");
    expect(await service.pushNow("p1")).toBe("refused");
  });
});

describe("SyncService documents", () => {
  it("stores an edit made while the whole state is being written once, inside that state", async () => {
    const { store, service } = device(new FakeSyncServer());
    const doc = await service.open("p1");
    let readRecord!: () => void;
    const loadToReplace = store.loadToReplace.bind(store);
    store.loadToReplace = async (id) => {
      await new Promise<void>((resolve) => (readRecord = resolve));
      return loadToReplace(id);
    };
    // Enough text that the write stores the state whole.
    type(doc, "x".repeat(300 * 1024));
    await vi.advanceTimersByTimeAsync(300);
    type(doc, " late");
    readRecord();
    await vi.advanceTimersByTimeAsync(1000);
    expect(store.changes.get("p1") ?? []).toEqual([]);
    const stored = new Y.Doc();
    Y.applyUpdate(stored, store.record("p1")!.state);
    expect(body(stored)).toBe(body(doc));
  });

  it("keeps a document open when it is opened again while its release persists", async () => {
    const { store, service } = device(new FakeSyncServer());
    const doc = await service.open("p1");
    type(doc, "x");
    const released = service.release("p1");
    const again = await service.open("p1");
    await released;
    expect(again).toBe(doc);
    type(doc, "y");
    await vi.advanceTimersByTimeAsync(300);
    expect(store.record("p1")?.state.length).toBeGreaterThan(2);
    expect(body(doc)).toBe("xy");
  });

  it("reads an empty stored document as null", async () => {
    const { store, service } = device(new FakeSyncServer());
    await store.save("empty", emptyRecord());
    expect(await service.readState("empty")).toBeNull();
  });

  it("stores derived text once and uploads it with the next run", async () => {
    const server = new FakeSyncServer();
    const { store, service } = device(server);
    await service.start();
    const content = vi.fn();
    service.onContentChange(content);
    await service.setDerived("p1", { plainText: "Hi", markdown: "# Hi" });
    await service.setDerived("p1", { plainText: "Hi", markdown: "# Hi" });
    expect(content).toHaveBeenCalledOnce();
    expect(store.record("p1")).toMatchObject({
      derivedDirty: true,
      dirty: true,
      searchText: "Hi",
    });
    await vi.advanceTimersByTimeAsync(1500);
    expect(server.docs.get("p1")?.derived).toEqual({ plainText: "Hi", markdown: "# Hi" });
    expect(store.record("p1")).toMatchObject({ derivedDirty: false, dirty: false });
  });

  it("computes search text on demand and caches it until the content changes", async () => {
    const server = new FakeSyncServer();
    const { service } = device(server);
    const doc = await service.open("p1");
    type(doc, "words");
    await service.release("p1");
    const compute = vi.fn((d: Y.Doc) => body(d));
    expect(await service.searchText("p1", compute)).toBe("words");
    expect(await service.searchText("p1", compute)).toBe("words");
    expect(compute).toHaveBeenCalledOnce();
  });

  it("keeps a document in memory when its last write on release fails, and writes it on flush", async () => {
    const { store, service, logs } = device(new FakeSyncServer());
    const doc = await service.open("p1");
    type(doc, "unsaved");
    store.failNextSave = new Error("QuotaExceededError");
    await service.release("p1");
    expect(logs.join()).toContain("persist p1 failed");
    await service.flush();
    const copy = new Y.Doc();
    Y.applyUpdate(copy, store.record("p1")!.state);
    expect(body(copy)).toBe("unsaved");
  });

  it("writes unsaved open documents at once before the page goes away, keeping their stored fields", async () => {
    const server = new FakeSyncServer();
    const { store, service } = device(server);
    await service.start();
    const edited = await service.open("p1");
    const untouched = await service.open("p2");
    type(edited, "synced");
    type(untouched, "stored");
    await vi.advanceTimersByTimeAsync(1500);
    const synced = store.record("p1")!;
    expect(synced.seq).toBeGreaterThan(0);
    const appendNow = vi.spyOn(store, "appendNow");

    type(edited, " and typed just before");
    service.saveBeforeExit();
    // Nothing awaited: the writes started inside the call.
    const written = appendNow.mock.calls[0]![0];
    expect([...written.keys()]).toEqual(["p1"]);
    const record = store.record("p1")!;
    const reopened = new Y.Doc();
    Y.applyUpdate(reopened, record.state);
    expect(body(reopened)).toBe("synced and typed just before");
    expect(record).toMatchObject({
      dirty: true,
      seq: synced.seq,
      serverStateVector: synced.serverStateVector,
    });
    expect(await store.listDirty()).toEqual(["p1"]);

    // The usual timed write still follows, and then there is nothing left to write.
    await vi.advanceTimersByTimeAsync(300);
    service.saveBeforeExit();
    expect(appendNow).toHaveBeenCalledTimes(1);
  });

  it("stores each save as a change after the state, and the whole state when closing", async () => {
    const { store, service } = device(new FakeSyncServer());
    const doc = await service.open("p1");
    type(doc, "x".repeat(1000));
    await service.release("p1");
    const state = store.docs.get("p1")!.state;
    const reopened = await service.open("p1");
    for (const word of [" one", " two"]) {
      type(reopened, word);
      await vi.advanceTimersByTimeAsync(300);
    }
    expect([store.docs.get("p1")!.state, store.changes.get("p1")?.length]).toEqual([state, 2]);

    // A fresh device reading the store sees every save; closing folds the changes in.
    const other = new SyncService({ store, transport: new FakeSyncServer().transport() });
    expect(body(await other.open("p1"))).toBe(`${"x".repeat(1000)} one two`);
    await service.release("p1");
    expect(store.changes.has("p1")).toBe(false);
    expect(body(await service.open("p1"))).toBe(`${"x".repeat(1000)} one two`);
  });

  it("survives a failed local write and persists on the next change", async () => {
    const { store, service, logs } = device(new FakeSyncServer());
    const doc = await service.open("p1");
    type(doc, "one");
    store.failNextSave = new Error("QuotaExceededError");
    await vi.advanceTimersByTimeAsync(300);
    expect(logs.join()).toContain("QuotaExceededError");
    type(doc, " two");
    await vi.advanceTimersByTimeAsync(300);
    const copy = new Y.Doc();
    Y.applyUpdate(copy, store.record("p1")!.state);
    expect(body(copy)).toBe("one two");
  });
});

describe("SyncService stored opens", () => {
  const rebuilt = (parts: readonly Uint8Array[]) => {
    const copy = new Y.Doc();
    for (const part of parts) Y.applyUpdate(copy, part);
    return copy;
  };

  it("hands a view the stored updates undecoded, and decodes before a pulled change lands so the view gets it", async () => {
    const server = new FakeSyncServer();
    const a = device(server);
    const b = device(server);
    await Promise.all([a.service.start(), b.service.start()]);
    const docA = await a.service.open("p1");
    type(docA, "stored");
    await a.service.syncDoc("p1");
    await b.service.syncDoc("p1");
    // Stored as a state and a change after it.
    const seeded = await b.service.open("p1");
    type(seeded, " here");
    await b.service.release("p1");
    await b.store.append("p1", {
      update: Y.encodeStateAsUpdate(docA, Y.encodeStateVector(seeded)),
      dirty: false,
      searchStale: false,
    });
    const opened: string[] = [];
    b.service.observeLive({
      opened: (id) => opened.push(id),
      released: () => {},
      localUpdate: () => {},
      derived: () => {},
    });

    const stored = await b.service.openStored("p1");
    const view = rebuilt(stored.parts());
    expect(body(view)).toBe("stored here");
    expect(opened).toEqual([]);
    stored.onDecoded((doc) =>
      doc.on("update", (update: Uint8Array) => Y.applyUpdate(view, update)),
    );

    // At the start: b's own change after the stored state is concurrent with this one.
    docA.getText("body").insert(0, "pulled, ");
    await a.service.syncDoc("p1");
    await b.service.syncDoc("p1");
    expect(opened).toEqual(["p1"]);
    expect(body(view)).toBe("pulled, stored here");
    type(stored.doc(), "!");
    expect(body(view)).toBe("pulled, stored here!");
    expect(body(rebuilt(stored.parts()))).toBe("pulled, stored here!");
    await b.service.release("p1");
    expect(body(rebuilt([b.store.record("p1")!.state]))).toBe("pulled, stored here!");
  });

  it("gives back a document never decoded without writing it", async () => {
    const { store, service } = device(new FakeSyncServer());
    const doc = await service.open("p1");
    type(doc, "kept");
    await service.release("p1");
    const before = store.record("p1")!.state;
    const save = vi.spyOn(store, "save");
    await service.openStored("p1");
    await service.release("p1");
    expect(save).not.toHaveBeenCalled();
    expect(store.record("p1")!.state).toBe(before);
    expect(body(await service.open("p1"))).toBe("kept");
  });
});

describe("SyncService change feed", () => {
  /** Pages another device wrote: in the server's feed with their text. */
  function serverPages(server: FakeSyncServer, count: number): string[] {
    const ids = Array.from({ length: count }, (_, i) => `page${i}`);
    for (const id of ids) {
      server.announce(id);
      type(server.docs.get(id)!.doc, `text of ${id}`);
    }
    return ids;
  }

  it("brings a new device's many documents in with a few batched requests and stores each clean", async () => {
    const server = new FakeSyncServer();
    server.pageSize = 200;
    server.batchSize = 150;
    const ids = serverPages(server, 450);
    const { store, service } = device(server);
    await service.pullChanges();

    // Three feed pages; the first two take two batches each, as the server answers 150 at most.
    expect(server.calls.filter((c) => !c.startsWith("changes"))).toEqual([
      "fetchMany 200",
      "fetchMany 50",
      "fetchMany 200",
      "fetchMany 50",
      "fetchMany 50",
    ]);
    for (const id of ids) {
      const record = store.record(id)!;
      const copy = new Y.Doc();
      Y.applyUpdate(copy, record.state);
      expect([body(copy), record.seq, record.dirty]).toEqual([
        `text of ${id}`,
        server.docs.get(id)!.seq,
        false,
      ]);
    }
    // One write of the local store per batch.
    expect(store.manySaved).toEqual([150, 50, 150, 50, 50]);
    expect(await store.getMeta(CHANGES_CURSOR_KEY)).toBe(String(server.lastSeq));
    expect(service.getStatus()).toMatchObject({ pending: 0, error: null });
  });

  it("syncs on their own the documents with something to send and those the batch refuses", async () => {
    const server = new FakeSyncServer();
    const ids = serverPages(server, 4);
    server.refused.set("page1", "No access");
    const { store, service } = device(server);
    await service.start();
    const open = await service.open("page0");
    type(open, "local ");
    await service.pullChanges();

    expect(server.calls.filter((c) => !c.startsWith("changes"))).toEqual([
      "fetchMany 3",
      "sync page1",
      "sync page0",
    ]);
    expect(server.text("page0")).toContain("local ");
    expect(body(open)).toContain("text of page0");
    expect(service.docSyncState("page1")).toMatchObject({ kind: "rejected" });
    expect(ids.filter((id) => store.has(id))).toEqual(["page0", "page2", "page3"]);
  });

  it("keeps the cursor when the batched fetch cannot reach the server, and catches up after", async () => {
    const server = new FakeSyncServer();
    const ids = serverPages(server, 5);
    const inner = server.transport();
    let down = true;
    const { store, service } = device(server, {
      ...inner,
      fetchMany: (asks) =>
        down ? Promise.reject(new TransportError("network", "down")) : inner.fetchMany(asks),
    });
    await service.pullChanges();
    expect(await store.getMeta(CHANGES_CURSOR_KEY)).toBeNull();
    expect(ids.filter((id) => store.has(id))).toEqual([]);
    expect(service.getStatus().error).toBe("Offline");

    down = false;
    await service.pullChanges();
    expect(ids.filter((id) => store.has(id))).toEqual(ids);
    expect(await store.getMeta(CHANGES_CURSOR_KEY)).toBe(String(server.lastSeq));
  });

  it("fetches announced documents and skips those already at the feed's sequence", async () => {
    const server = new FakeSyncServer();
    const a = device(server);
    const b = device(server);
    await a.service.start();
    const doc = await a.service.open("p1");
    type(doc, "from a");
    await a.service.syncDoc("p1");
    await b.service.start();
    await vi.advanceTimersByTimeAsync(0);
    const copy = await b.service.open("p1");
    expect(body(copy)).toBe("from a");
    const syncs = server.calls.filter((c) => c === "sync p1").length;
    await b.store.setMeta(CHANGES_CURSOR_KEY, "0");
    await b.service.pullChanges();
    expect(server.calls.filter((c) => c === "sync p1").length).toBe(syncs);
    expect(await b.store.getMeta(CHANGES_CURSOR_KEY)).toBe(String(server.docs.get("p1")!.seq));
  });

  it("does not stall the change-feed cursor on a refused entry, but keeps it on a network failure", async () => {
    const server = new FakeSyncServer();
    server.pageSize = 1;
    server.announce("gone");
    server.announce("p2");
    server.refused.set("gone", "No access");
    const { store, service } = device(server);
    await service.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(await store.getMeta(CHANGES_CURSOR_KEY)).toBe("2");
    expect(server.docs.has("p2")).toBe(true);

    server.announce("p3");
    const inner = server.transport();
    let failSync = true;
    const flaky = device(server, {
      ...inner,
      sync: (id, request) =>
        failSync ? Promise.reject(new TransportError("network", "down")) : inner.sync(id, request),
    });
    await flaky.service.pullChanges();
    expect(await flaky.store.getMeta(CHANGES_CURSOR_KEY)).toBeNull();
    failSync = false;
    await flaky.service.pullChanges();
    expect(await flaky.store.getMeta(CHANGES_CURSOR_KEY)).toBe(String(server.lastSeq));
  });

  it("from a server without the batched fetch, fetches a page's entries a bounded number at a time and keeps the cursor before a failed one", async () => {
    const server = new FakeSyncServer();
    server.batchFetch = false;
    const ids = Array.from({ length: 20 }, (_, i) => `p${i}`);
    ids.forEach((id) => server.announce(id));
    const inner = server.transport();
    let inFlight = 0;
    let most = 0;
    let release: () => void = () => {};
    const gate = new Promise<void>((r) => (release = r));
    let broken = true;
    const { store, service } = device(server, {
      ...inner,
      sync: async (id, request) => {
        inFlight += 1;
        most = Math.max(most, inFlight);
        try {
          await gate;
          if (broken && id === "p7") throw new TransportError("server", "boom", 500);
          return await inner.sync(id, request);
        } finally {
          inFlight -= 1;
        }
      },
    });
    const pulled = service.pullChanges();
    for (let turn = 0; turn < 100 && inFlight < PULL_PARALLEL; turn++) {
      await vi.advanceTimersByTimeAsync(0);
    }
    expect(inFlight).toBe(PULL_PARALLEL);
    release();
    await pulled;
    expect(most).toBe(PULL_PARALLEL);
    expect(await store.getMeta(CHANGES_CURSOR_KEY)).toBeNull();
    expect(ids.filter((id) => !store.has(id))).toEqual(["p7"]);

    broken = false;
    server.calls.length = 0;
    await service.pullChanges();
    expect(await store.getMeta(CHANGES_CURSOR_KEY)).toBe(String(server.lastSeq));
    expect(server.calls.filter((c) => c.startsWith("sync"))).toEqual(["sync p7"]);
  });

  it("lets callers wait for the first pull, up to a timeout", async () => {
    const server = new FakeSyncServer();
    const { service } = device(server);
    let early = false;
    void service.whenPulled(5000).then(() => (early = true));
    await vi.advanceTimersByTimeAsync(4999);
    expect(early).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(early).toBe(true);
    const pulled = vi.fn();
    service.onPulled(pulled);
    let waited = false;
    void service.whenPulled(60_000).then(() => (waited = true));
    await service.start();
    await vi.advanceTimersByTimeAsync(0);
    expect([waited, pulled.mock.calls.length]).toEqual([true, 1]);
    await expect(service.whenPulled(1)).resolves.toBeUndefined();
  });

  it("reports a failed pull by the error's name and message", async () => {
    const server = new FakeSyncServer();
    const { service } = device(server);
    server.failWith = "server";
    await service.pullChanges();
    expect(service.getStatus().error).toBe("TransportError: fake server");
  });
});

describe("SyncService purge", () => {
  it("deletes an open document locally, stops persisting it and retries the server delete", async () => {
    const server = new FakeSyncServer();
    const { store, service } = device(server);
    await service.start();
    const doc = await service.open("p1");
    type(doc, "bye");
    await service.syncDoc("p1");
    server.failWith = "network";
    await service.purge(["p1"]);
    expect(store.has("p1")).toBe(false);
    expect(await store.getMeta(PURGE_QUEUE_KEY)).toBe('["p1"]');
    type(doc, "more");
    await vi.advanceTimersByTimeAsync(2000);
    expect(store.has("p1")).toBe(false);
    expect(await service.syncDoc("p1")).toBe(false);
    server.failWith = null;
    await service.syncAll();
    expect(server.deleted.has("p1")).toBe(true);
    expect(await store.getMeta(PURGE_QUEUE_KEY)).toBe("[]");
  });
});

describe("SyncService local forget", () => {
  it("deletes the local copy without queueing a server delete", async () => {
    const server = new FakeSyncServer();
    const { store, service } = device(server);
    await service.start();
    const doc = await service.open("p1");
    type(doc, "kept on the server");
    await service.syncDoc("p1");
    await service.release("p1");
    await service.forgetLocally(["p1"]);
    await service.processPurges();
    expect(store.has("p1")).toBe(false);
    expect(await store.getMeta(PURGE_QUEUE_KEY)).toBeNull();
    expect(server.deleted.has("p1")).toBe(false);
    expect(await service.fetchDoc("p1")).toBe("ok");
  });
});

describe("SyncService convergence", () => {
  it("merges offline edits of two devices after they come back", async () => {
    const server = new FakeSyncServer();
    const a = device(server);
    const b = device(server);
    await a.service.start();
    await b.service.start();
    const docA = await a.service.open("p1");
    type(docA, "base ");
    await a.service.syncDoc("p1");
    await b.service.syncAll();
    const docB = await b.service.open("p1");
    a.service.setOnline(false);
    b.service.setOnline(false);
    type(docA, "A");
    type(docB, "B");
    await vi.advanceTimersByTimeAsync(20_000);
    expect(server.text("p1")).toBe("base ");
    a.service.setOnline(true);
    b.service.setOnline(true);
    await vi.advanceTimersByTimeAsync(0);
    await a.service.syncAll();
    await b.service.syncAll();
    expect(body(docA)).toBe(body(docB));
    expect(body(docA)).toMatch(/^base (AB|BA)$/);
    expect([a.service.getStatus().pending, b.service.getStatus().pending]).toEqual([0, 0]);
  });

  it("applies a live update as remote: stored but not marked for upload", async () => {
    const { store, service } = device(new FakeSyncServer());
    await service.start();
    const doc = await service.open("p1");
    const other = new Y.Doc();
    type(other, "remote");
    service.applyLive("p1", Y.encodeStateAsUpdate(other));
    await vi.advanceTimersByTimeAsync(300);
    expect(body(doc)).toBe("remote");
    expect(store.record("p1")?.dirty).toBe(false);
    expect(service.getStatus().pending).toBe(0);
    expect(REMOTE_ORIGIN).toBe("pgw:remote");
  });
});
