import crypto from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { doc, para } from "../../web/page/versions/diffFixtures.js";
import { nodeText, type EditorStateJson } from "../../web/page/versions/editorJson.js";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import { changeToContent, readEditorState } from "../src/versions/pageContent.js";
import { QUIET_MS, MAX_UNSAVED_MS, VersionScheduler } from "../src/versions/versionScheduler.js";
import { MAX_VERSIONS, insertVersion, type VersionRow } from "../src/versions/versionStore.js";
import { signedInUser, type TestClient } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";
import { LiveTestClient } from "./liveClient.js";
import { SyncedDoc, b64, bytes } from "./syncClient.js";

const MINUTE = 60_000;
let clock = Date.now();
let server: TestServer;
const sockets: LiveTestClient[] = [];

beforeAll(async () => {
  server = await startTestServer({}, {}, undefined, undefined, () => new Date(clock));
});
afterAll(async () => {
  sockets.forEach((s) => s.close());
  await server.close();
});

/** Moves the server's clock on and makes whatever versions are due by then. */
async function passTime(ms: number): Promise<void> {
  clock += ms;
  await server.app.versions.runDue();
}

/** A page document of one device, written in paragraphs. */
class PageCopy extends SyncedDoc {
  /** Sets the page's paragraphs the way an editor would: paragraphs that stay are untouched. */
  write(...lines: string[]): void {
    const change = changeToContent(Y.encodeStateAsUpdate(this.doc), editorForm(...lines));
    if (change) Y.applyUpdate(this.doc, change);
  }

  lines(): string[] {
    return (readEditorState(Y.encodeStateAsUpdate(this.doc)).root.children ?? []).map(nodeText);
  }
}

/** Paragraphs in the editor's own saved form. */
function editorForm(...lines: string[]): EditorStateJson {
  return readEditorState(changeToContent(new Uint8Array([0, 0]), doc(...lines.map(para)))!);
}

async function newPage(client: TestClient, ...lines: string[]): Promise<PageCopy> {
  const page = new PageCopy(client, crypto.randomUUID());
  page.write(...lines);
  expect((await page.sync()).status).toBe(200);
  return page;
}

/** Sets a page's entry in its owner's workspace document. */
async function setEntry(
  client: TestClient,
  userId: string,
  pageId: string,
  fields: Record<string, unknown>,
): Promise<void> {
  const ws = new SyncedDoc(client, `ws:${userId}`);
  await ws.sync();
  const pages = ws.doc.getMap<Y.Map<unknown>>("pages");
  ws.doc.transact(() => {
    const entry = pages.get(pageId) ?? new Y.Map<unknown>();
    if (!pages.has(pageId)) pages.set(pageId, entry);
    for (const [key, value] of Object.entries(fields)) entry.set(key, value);
  });
  expect((await ws.sync()).status).toBe(200);
}

function versionsOf(client: TestClient, pageId: string) {
  return client.request("GET", `/api/pages/${pageId}/versions`);
}

function linesOf(state: EditorStateJson): string[] {
  return (state.root.children ?? []).map(nodeText);
}

describe("making versions", () => {
  it("saves a page once it has been quiet for five minutes, and not again while nothing changed", async () => {
    const { client, userId } = await signedInUser(server, "browser", "Ann");
    const page = await newPage(client, "the quick fox");
    await setEntry(client, userId, page.id, { title: "Fox" });
    await passTime(QUIET_MS - MINUTE);
    expect((await versionsOf(client, page.id)).body.versions).toEqual([]);
    await passTime(MINUTE);
    const listed = (await versionsOf(client, page.id)).body;
    expect(listed.versions).toEqual([
      expect.objectContaining({
        changes: null,
        titleChanged: false,
        wordCount: 3,
        preview: "the quick fox",
        authors: [{ name: "Ann" }],
      }),
    ]);
    expect(listed.current).toMatchObject({ saved: true, wordCount: 3, authors: [] });
    await passTime(60 * MINUTE);
    expect((await versionsOf(client, page.id)).body.versions).toHaveLength(1);

    page.write("the slow fox");
    await page.sync();
    const unsaved = (await versionsOf(client, page.id)).body.current;
    expect(unsaved).toMatchObject({ saved: false, changes: { added: 1, removed: 1 } });
    await passTime(QUIET_MS);
    const [newest] = (await versionsOf(client, page.id)).body.versions;
    expect(newest).toMatchObject({ changes: { added: 1, removed: 1 }, preview: "slow" });
    const detail = await client.request("GET", `/api/pages/${page.id}/versions/${newest.id}`);
    expect(detail.body).toMatchObject({ id: newest.id, title: "Fox", wordCount: 3 });
    expect(linesOf(detail.body.state)).toEqual(["the slow fox"]);
  });

  it("saves at least every thirty minutes while someone keeps editing", async () => {
    const { client } = await signedInUser(server);
    const page = await newPage(client, "start");
    for (let minute = 4; minute <= 32; minute += 4) {
      page.write(`edit at ${minute}`);
      await page.sync();
      await passTime(4 * MINUTE);
    }
    // Edits every four minutes never leave five quiet ones; the half-hour rule made one.
    expect((await versionsOf(client, page.id)).body.versions).toHaveLength(1);
    expect(MAX_UNSAVED_MS).toBe(30 * MINUTE);
  });

  it("keeps its pending record across a restart of the timers", async () => {
    const { client } = await signedInUser(server);
    const page = await newPage(client, "written before the restart");
    server.app.versions.stop();
    const restarted = new VersionScheduler(server.db, () => clock);
    restarted.start();
    clock += QUIET_MS;
    await restarted.runDue();
    restarted.stop();
    server.app.versions.start();
    expect((await versionsOf(client, page.id)).body.versions).toHaveLength(1);
  });

  it("names every user whose changes a version covers, over HTTP and the live socket", async () => {
    const owner = await signedInUser(server, "browser", "Ann");
    const editor = await signedInUser(server, "browser", "Bo");
    const page = await newPage(owner.client, "from Ann");
    grantAccess(server.db, page.id as DocId, editor.userId, "edit", clock);
    const live = new LiveTestClient(server.url, editor.client.liveHeaders());
    sockets.push(live);
    await live.opened;
    await live.nextOf("hello");
    live.send({ t: "join", doc: page.id, sv: b64(Y.encodeStateVector(new Y.Doc())) });
    const joined = await live.nextOf("joined", page.id);
    const copy = new Y.Doc();
    Y.applyUpdate(copy, bytes(joined.update));
    const change = changeToContent(
      Y.encodeStateAsUpdate(copy),
      doc(para("from Ann"), para("and Bo")),
    );
    live.send({ t: "update", doc: page.id, update: b64(change!) });
    await live.nextOf("saved", page.id);
    await passTime(QUIET_MS);
    const [version] = (await versionsOf(owner.client, page.id)).body.versions;
    const names = (version.authors as { name: string }[]).map((a) => a.name).sort();
    expect(names).toEqual(["Ann", "Bo"]);
  });

  it("saves a page's content when it moves to the trash, and drops its versions when it is purged", async () => {
    const { client, userId } = await signedInUser(server);
    const page = await newPage(client, "about to go");
    await setEntry(client, userId, page.id, { title: "Gone" });
    await setEntry(client, userId, page.id, { deletedAt: new Date(clock).toISOString() });
    await server.app.versions.idle();
    const listed = (await versionsOf(client, page.id)).body.versions;
    expect(listed).toEqual([expect.objectContaining({ reason: "deletion", wordCount: 3 })]);
    // Trashed again without a change: the newest version already holds it.
    await setEntry(client, userId, page.id, { title: "Gone again" });
    await server.app.versions.idle();
    expect((await versionsOf(client, page.id)).body.versions).toHaveLength(1);

    expect((await client.request("DELETE", `/api/pages/${page.id}`)).status).toBe(204);
    const rows = server.db
      .prepare("SELECT COUNT(*) AS n FROM page_versions WHERE page_id = ?")
      .get(page.id) as { n: number };
    expect(rows.n).toBe(0);
  });
});

/** A page of the owner with one version ("first") and later content ("second"). */
async function pageWithVersion(owner: { client: TestClient; userId: string }) {
  const page = await newPage(owner.client, "first");
  await passTime(QUIET_MS);
  page.write("second");
  await page.sync();
  const [version] = (await versionsOf(owner.client, page.id)).body.versions;
  return { page, versionId: version.id as string };
}

describe("who may see and restore versions", () => {
  it.each([
    ["owner", 200, 200, 200],
    ["edit", 200, 200, 200],
    ["comment", 200, 200, 403],
    ["view", 200, 200, 403],
    ["stranger", 404, 404, 404],
  ] as const)("%s: list %i, read %i, restore %i", async (role, list, read, restore) => {
    const owner = await signedInUser(server);
    const other = await signedInUser(server);
    const { page, versionId } = await pageWithVersion(owner);
    const caller = role === "owner" ? owner : other;
    if (role !== "owner" && role !== "stranger") {
      grantAccess(server.db, page.id as DocId, other.userId, role, clock);
    }
    const base = `/api/pages/${page.id}/versions`;
    expect((await caller.client.request("GET", base)).status).toBe(list);
    expect((await caller.client.request("GET", `${base}/${versionId}`)).status).toBe(read);
    expect((await caller.client.request("GET", `${base}/current`)).status).toBe(read);
    expect((await caller.client.request("POST", `${base}/${versionId}/restore`)).status).toBe(
      restore,
    );
  });

  it("refuses bad ids and foreign versions, changing nothing", async () => {
    const owner = await signedInUser(server);
    const { page, versionId } = await pageWithVersion(owner);
    const other = await pageWithVersion(owner);
    const base = `/api/pages/${page.id}/versions`;
    const before = (await versionsOf(owner.client, page.id)).body.versions.length;
    const cases: [string, string, number][] = [
      ["GET", "/api/pages/not-a-uuid/versions", 400],
      ["POST", `/api/pages/not-a-uuid/versions/${versionId}/restore`, 400],
      ["GET", `${base}/${crypto.randomUUID()}`, 404],
      ["GET", `${base}/${other.versionId}`, 404],
      ["POST", `${base}/${other.versionId}/restore`, 404],
      ["POST", `${base}/current/restore`, 400],
      ["GET", `/api/pages/${crypto.randomUUID()}/versions`, 404],
    ];
    for (const [method, path, status] of cases) {
      expect([path, (await owner.client.request(method, path)).status]).toEqual([path, status]);
    }
    await page.sync();
    expect(page.lines()).toEqual(["second"]);
    expect((await versionsOf(owner.client, page.id)).body.versions).toHaveLength(before);
  });

  it("answers 423 for a page its owner locked, changing nothing", async () => {
    const owner = await signedInUser(server);
    const { page, versionId } = await pageWithVersion(owner);
    await setEntry(owner.client, owner.userId, page.id, { locked: true });
    const answer = await owner.client.request(
      "POST",
      `/api/pages/${page.id}/versions/${versionId}/restore`,
    );
    expect(answer).toMatchObject({
      status: 423,
      body: { message: "This page is locked. Unlock it to restore." },
    });
    await page.sync();
    expect(page.lines()).toEqual(["second"]);
    expect((await versionsOf(owner.client, page.id)).body.versions).toHaveLength(1);
  });
});

describe("restoring", () => {
  it("writes the old content as a new change that live and offline devices receive, and undoes it", async () => {
    const owner = await signedInUser(server);
    const { page, versionId } = await pageWithVersion(owner);
    const offline = new PageCopy(owner.client, page.id);
    await offline.sync();
    const cursor = (await owner.client.request("GET", "/api/sync/changes?since=0")).body.cursor;
    const live = new LiveTestClient(server.url, owner.client.liveHeaders());
    sockets.push(live);
    await live.opened;
    await live.nextOf("hello");
    const liveCopy = new Y.Doc();
    live.send({ t: "join", doc: page.id, sv: b64(Y.encodeStateVector(liveCopy)) });
    Y.applyUpdate(liveCopy, bytes((await live.nextOf("joined", page.id)).update));

    // A concurrent edit on a device that has not heard of the restore yet.
    offline.write("second", "written offline");

    const restored = await owner.client.request(
      "POST",
      `/api/pages/${page.id}/versions/${versionId}/restore`,
    );
    expect(restored.status).toBe(200);
    const frame = await live.nextOf("update", page.id);
    Y.applyUpdate(liveCopy, bytes(frame.update));
    expect(linesOf(readEditorState(Y.encodeStateAsUpdate(liveCopy)))).toEqual(["first"]);

    const feed = await owner.client.request("GET", `/api/sync/changes?since=${cursor}`);
    expect(feed.body.docs.map((d: { id: string }) => d.id)).toContain(page.id);
    await offline.sync();
    // The offline paragraph survives next to the restored one, and both sides agree.
    await page.sync();
    expect(offline.lines()).toEqual(page.lines());
    expect([...offline.lines()].sort()).toEqual(["first", "written offline"]);

    const previous = restored.body.previousVersionId as string;
    const listed = (await versionsOf(owner.client, page.id)).body.versions;
    expect(listed[0]).toMatchObject({ id: previous, reason: "restore" });
    const undo = await owner.client.request(
      "POST",
      `/api/pages/${page.id}/versions/${previous}/restore`,
    );
    expect(undo.status).toBe(200);
    await page.sync();
    expect(page.lines()).toEqual(["second"]);
  });
});

describe("keeping versions", () => {
  it("keeps the newest 500 versions of a page", async () => {
    const { client } = await signedInUser(server);
    const page = await newPage(client, "one");
    await passTime(QUIET_MS);
    const [first] = (await versionsOf(client, page.id)).body.versions;
    const row = server.db
      .prepare("SELECT * FROM page_versions WHERE id = ?")
      .get(first.id) as VersionRow;
    const { seq: _seq, ...fields } = row;
    for (let i = 0; i < MAX_VERSIONS; i++) {
      insertVersion(server.db, { ...fields, id: crypto.randomUUID(), created_at: clock + i });
    }
    const kept = (await versionsOf(client, page.id)).body.versions as { id: string }[];
    expect(kept).toHaveLength(MAX_VERSIONS);
    expect(kept.map((v) => v.id)).not.toContain(first.id);
  });
});
