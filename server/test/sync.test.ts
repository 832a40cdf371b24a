import * as Y from "yjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import { storedState } from "../src/sync/updateLog.js";
import { TestClient, signedInUser } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";
import { SyncedDoc, b64 } from "./syncClient.js";

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  await server.close();
});

const newPage = () => crypto.randomUUID();

async function feed(client: TestClient, since = "0") {
  const answer = await client.request("GET", `/api/sync/changes?since=${since}`);
  expect(answer.status).toBe(200);
  return answer.body as { docs: { id: string; seq: number }[]; cursor: string; hasMore: boolean };
}

describe("HTTP sync", () => {
  it("makes two devices converge and lists the page in the feed with the sync's seq", async () => {
    const { client, email, password } = await signedInUser(server);
    const laptop = new TestClient(server, "desktop");
    await laptop.request("POST", "/api/auth/sign-in/email", { email, password });
    const id = newPage();
    const a = new SyncedDoc(client, id);
    const b = new SyncedDoc(laptop, id);
    a.type(0, "hello");
    b.type(0, "world ");
    expect((await a.sync()).status).toBe(200);
    await b.sync();
    await a.sync();
    expect(a.text).toBe(b.text);
    expect(a.text).toContain("hello");
    expect(a.isClean() && b.isClean()).toBe(true);

    const { docs } = await feed(client);
    expect(docs.find((d) => d.id === id)?.seq).toBe(a.seq);
  });

  it("accepts an upper-case page id as the same document", async () => {
    const { client } = await signedInUser(server);
    const id = newPage();
    const lower = new SyncedDoc(client, id);
    lower.type(0, "x");
    await lower.sync();
    const upper = new SyncedDoc(client, id.toUpperCase());
    await upper.sync();
    expect(upper.text).toBe("x");
  });

  it("does not bump seq or the feed for a replayed update", async () => {
    const { client } = await signedInUser(server);
    const doc = new SyncedDoc(client, newPage());
    doc.type(0, "once");
    const first = await doc.sync();
    const cursor = (await feed(client)).cursor;
    const replay = await client.request("POST", `/api/sync/${doc.id}`, {
      update: b64(Y.encodeStateAsUpdate(doc.doc)),
      stateVector: b64(new Uint8Array([0])),
    });
    expect(replay.body.seq).toBe(first.body.seq);
    expect((await feed(client, cursor)).docs).toEqual([]);
  });

  it("answers a client with a stale server state vector everything it lacks", async () => {
    const { client } = await signedInUser(server);
    const id = newPage();
    const writer = new SyncedDoc(client, id);
    writer.type(0, "abc");
    await writer.sync();
    const stale = new SyncedDoc(client, id);
    await stale.sync();
    writer.type(3, "def");
    await writer.sync();
    writer.doc.getText("t").delete(0, 1);
    await writer.sync();
    await stale.sync();
    expect(stale.text).toBe("bcdef");
  });

  it("keeps an update with missing dependencies without counting it, until the gap is filled", async () => {
    const { client } = await signedInUser(server);
    const id = newPage();
    const source = new Y.Doc();
    source.getText("t").insert(0, "first");
    const firstPart = Y.encodeStateAsUpdate(source);
    const before = Y.encodeStateVector(source);
    source.getText("t").insert(5, " second");
    const secondPart = Y.encodeStateAsUpdate(source, before);

    const early = await client.request("POST", `/api/sync/${id}`, {
      update: b64(secondPart),
      stateVector: b64(Y.encodeStateVector(source)),
    });
    expect(early.status).toBe(200);
    expect(
      Y.decodeStateVector(new Uint8Array(Buffer.from(early.body.stateVector, "base64"))).size,
    ).toBe(0);

    const late = await client.request("POST", `/api/sync/${id}`, {
      update: b64(firstPart),
      stateVector: b64(Y.encodeStateVector(source)),
    });
    expect(late.body.seq).toBeGreaterThan(early.body.seq);
    const reader = new SyncedDoc(client, id);
    await reader.sync();
    expect(reader.text).toBe("first second");
    expect(Y.decodeStateVector(reader.serverStateVector!)).toEqual(
      Y.decodeStateVector(Y.encodeStateVector(source)),
    );
  });

  it("keeps the workspace document to its own user", async () => {
    const ada = await signedInUser(server);
    const bob = await signedInUser(server);
    const own = new SyncedDoc(ada.client, `ws:${ada.userId}`);
    own.type(0, "tree");
    expect((await own.sync()).status).toBe(200);
    const intruder = await bob.client.request("POST", `/api/sync/ws:${ada.userId}`, {
      update: "AAA=",
      stateVector: "AA==",
    });
    expect(intruder.status).toBe(403);
    expect(
      (
        await bob.client.request("POST", `/api/sync/${newPage()}`, {
          update: "AAA=",
          stateVector: "AA==",
        })
      ).status,
    ).toBe(200);
  });

  it("stores derived text only from editors", async () => {
    const { client } = await signedInUser(server);
    const doc = new SyncedDoc(client, newPage());
    doc.type(0, "Title");
    await doc.sync({ plainText: "Title", markdown: "# Title" });
    const row = server.db
      .prepare("SELECT plain_text, markdown FROM derived_texts WHERE doc_id = ?")
      .get(doc.id);
    expect(row).toEqual({ plain_text: "Title", markdown: "# Title" });
  });
});

describe("sharing and the feed", () => {
  it("lets a viewer read with an empty update but refuses content, and announces a share after the cursor", async () => {
    const owner = await signedInUser(server);
    const viewer = await signedInUser(server);
    const id = newPage();
    const doc = new SyncedDoc(owner.client, id);
    doc.type(0, "shared text");
    await doc.sync();
    const untouched = new SyncedDoc(viewer.client, newPage());
    await untouched.sync();
    const cursor = (await feed(viewer.client)).cursor;

    expect((await new SyncedDoc(viewer.client, id).sync()).status).toBe(404);
    grantAccess(server.db, id as DocId, viewer.userId, "view", Date.now());
    const after = await feed(viewer.client, cursor);
    expect(after.docs).toEqual([{ id, seq: doc.seq }]);

    const copy = new SyncedDoc(viewer.client, id);
    expect((await copy.sync()).status).toBe(200);
    expect(copy.text).toBe("shared text");
    copy.type(0, "graffiti ");
    const refused = await copy.sync();
    expect(refused.status).toBe(403);
    expect(refused.body.message).toEqual(expect.any(String));
    await doc.sync();
    expect(doc.text).toBe("shared text");
  });

  it("pages through a long feed with hasMore and a moving cursor", async () => {
    const { client } = await signedInUser(server);
    for (let i = 0; i < 205; i++) {
      await client.request("POST", `/api/sync/${newPage()}`, {
        update: "AAA=",
        stateVector: "AA==",
      });
    }
    const first = await feed(client);
    expect(first.docs).toHaveLength(200);
    expect(first.hasMore).toBe(true);
    const second = await feed(client, first.cursor);
    expect(second.docs.length).toBeGreaterThanOrEqual(5);
    expect(second.hasMore).toBe(false);
    expect(new Set([...first.docs, ...second.docs].map((d) => d.id)).size).toBe(
      first.docs.length + second.docs.length,
    );
  });
});

describe("purge", () => {
  it("deletes for the owner only, leaves a tombstone that refuses late devices, and clears others' feeds", async () => {
    const owner = await signedInUser(server);
    const editor = await signedInUser(server);
    const id = newPage();
    const doc = new SyncedDoc(owner.client, id);
    doc.type(0, "doomed");
    await doc.sync();
    grantAccess(server.db, id as DocId, editor.userId, "edit", Date.now());

    expect((await editor.client.request("DELETE", `/api/pages/${id}`)).status).toBe(403);
    expect((await owner.client.request("DELETE", `/api/pages/${id}`)).status).toBe(204);
    expect((await owner.client.request("DELETE", `/api/pages/${id}`)).status).toBe(204);

    const late = new SyncedDoc(owner.client, id);
    late.type(0, "resurrect");
    expect((await late.sync()).status).toBe(410);
    expect((await new SyncedDoc(editor.client, id).sync()).status).toBe(410);
    expect((await feed(editor.client)).docs.map((d) => d.id)).not.toContain(id);
    expect(server.db.prepare("SELECT 1 FROM documents WHERE id = ?").get(id)).toBeUndefined();
  });
});

describe("malformed input", () => {
  const page = "3c9e8f7a-6b5d-4c3e-9f2a-1b0c9d8e7f6a";
  it.each([
    ["an update that is not base64", { update: "not base64!", stateVector: "AA==" }],
    ["unpadded base64", { update: "AAA", stateVector: "AA==" }],
    ["a state vector that is no state vector", { update: "AAA=", stateVector: "" }],
    [
      "bytes that are no update",
      { update: b64(new Uint8Array([1, 200, 7, 7, 7])), stateVector: "AA==" },
    ],
    [
      "derived text of the wrong shape",
      { update: "AAA=", stateVector: "AA==", derived: { plainText: 3 } },
    ],
    ["no body at all", undefined],
  ])("answers 400 with a message and stores nothing for %s", async (_, body) => {
    const { client } = await signedInUser(server);
    const answer = await client.request("POST", `/api/sync/${page}`, body);
    expect(answer.status).toBe(400);
    expect(answer.body.message).toEqual(expect.any(String));
    expect(server.db.prepare("SELECT 1 FROM documents WHERE id = ?").get(page)).toBeUndefined();
  });

  it.each([
    ["GET", "/api/sync/changes?since=abc"],
    ["POST", "/api/sync/not-a-doc-id"],
    ["DELETE", "/api/pages/ws:someone"],
  ])("answers 400 for %s %s", async (method, path) => {
    const { client } = await signedInUser(server);
    const answer = await client.request(
      method,
      path,
      method === "POST" ? { update: "AAA=", stateVector: "AA==" } : undefined,
    );
    expect(answer.status).toBe(400);
  });

  it("answers 401 without a session", async () => {
    const anon = new TestClient(server);
    expect((await anon.request("GET", "/api/sync/changes?since=0")).status).toBe(401);
    expect(
      (await anon.request("POST", `/api/sync/${page}`, { update: "AAA=", stateVector: "AA==" }))
        .status,
    ).toBe(401);
  });
});

describe("storage failures", () => {
  it("database_failure_keeps_previous_state_and_seq_and_retries", async () => {
    const { client } = await signedInUser(server);
    const doc = new SyncedDoc(client, newPage());
    doc.type(0, "kept");
    await doc.sync();
    const stored = () => ({
      state: storedState(server.db, doc.id),
      row: server.db.prepare("SELECT seq, log_count FROM documents WHERE id = ?").get(doc.id),
    });
    const before = stored();
    const cursor = (await feed(client)).cursor;

    server.db.exec(`CREATE TRIGGER injected_failure BEFORE UPDATE ON change_feed
      BEGIN SELECT RAISE(ABORT, 'injected'); END`);
    doc.type(4, " and more");
    const failed = await doc.sync();
    server.db.exec("DROP TRIGGER injected_failure");
    expect(failed.status).toBe(500);
    expect(stored()).toEqual(before);
    expect((await feed(client, cursor)).docs).toEqual([]);

    expect((await doc.sync()).status).toBe(200);
    expect(doc.isClean()).toBe(true);
    const reader = new SyncedDoc(client, doc.id);
    await reader.sync();
    expect(reader.text).toBe("kept and more");
  });
});
