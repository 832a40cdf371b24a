import { randomUUID } from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openDatabase } from "../src/db/database.js";
import { SEARCH_RATE_PER_MINUTE } from "../src/http/searchRoutes.js";
import { fillPageSearchOnce } from "../src/search/pageSearchIndex.js";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import { syncDocument, workspaceDocument } from "../src/sync/documentStore.js";
import { pagesMap } from "../../web/workspace/document.js";
import { TestClient, signedInUser } from "./client.js";
import { makeTempDir, startTestServer, type TestServer } from "./helpers.js";
import { SyncedDoc } from "./syncClient.js";

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  await server.close();
});

type User = Awaited<ReturnType<typeof signedInUser>>;

/** A user's workspace, synced like the client's, with its pages' entries. */
class Workspace {
  readonly ws: SyncedDoc;
  constructor(readonly user: User) {
    this.ws = new SyncedDoc(user.client, `ws:${user.userId}`);
  }

  setPage(id: string, fields: Record<string, unknown>): void {
    const map = pagesMap(this.ws.doc);
    let page = map.get(id) as Y.Map<unknown> | undefined;
    if (!page) {
      page = new Y.Map<unknown>();
      map.set(id, page);
    }
    for (const [key, value] of Object.entries(fields)) page.set(key, value);
  }

  /** Makes a page: its entry in the workspace, then its document with its text. */
  async page(title: string, text: string, fields: Record<string, unknown> = {}): Promise<string> {
    const id = randomUUID();
    this.setPage(id, { title, parentId: null, sortKey: "a", ...fields });
    await this.ws.sync();
    const doc = new SyncedDoc(this.user.client, id);
    doc.type(0, text);
    await doc.sync({ plainText: text, markdown: text });
    return id;
  }
}

async function search(user: User, query: string, limit?: string) {
  const params = new URLSearchParams({ q: query, ...(limit === undefined ? {} : { limit }) });
  const answer = await user.client.request("GET", `/api/pages/search?${params}`);
  expect(answer.status).toBe(200);
  return answer.body.results as {
    id: string;
    title: string;
    icon: string | null;
    snippet: string;
  }[];
}

const ids = async (user: User, query: string) => (await search(user, query)).map((r) => r.id);

describe("page search", () => {
  let owner: Workspace;
  let member: User;
  let stranger: User;
  let shared: string;
  let body: string;

  beforeAll(async () => {
    owner = new Workspace(await signedInUser(server, "desktop"));
    member = await signedInUser(server, "desktop", "Bea");
    stranger = await signedInUser(server, "desktop", "Cy");
    shared = await owner.page("Quarterly plan", "budget and hiring for the quarter");
    body = await owner.page("Notes", "we talked about the quarterly budget today\nsecond line");
    grantAccess(server.db, shared as DocId, member.userId, "view", Date.now());
  });

  it("finds the owner's pages, title matches first, with a one-line snippet of the text", async () => {
    const results = await search(owner.user, "quarter");
    expect(results.map((r) => r.id)).toEqual([shared, body]);
    expect(results[0]).toMatchObject({ title: "Quarterly plan", icon: null });
    expect(results[1]?.snippet).toBe("we talked about the <b>quarterly</b> budget today");
  });

  it("lets a member find a shared page and never shows anyone else's page, even by exact title", async () => {
    expect(await ids(member, "quarterly plan")).toEqual([shared]);
    expect(await ids(stranger, "quarterly plan")).toEqual([]);
    expect(await ids(stranger, "notes")).toEqual([]);
    server.db.prepare("DELETE FROM document_members WHERE doc_id = ?").run(shared);
    expect(await ids(member, "quarterly")).toEqual([]);
  });

  it("follows renames and the trash of a page and everything under it", async () => {
    const parent = await owner.page("Garden", "tomatoes");
    const child = await owner.page("Beds", "tomatoes too", { parentId: parent });
    owner.setPage(parent, { title: "Allotment" });
    await owner.ws.sync();
    expect(await ids(owner.user, "allotment")).toEqual([parent]);
    owner.setPage(parent, { deletedAt: new Date().toISOString() });
    await owner.ws.sync();
    expect(await ids(owner.user, "tomatoes")).toEqual([]);
    owner.setPage(parent, { deletedAt: null });
    await owner.ws.sync();
    expect((await ids(owner.user, "tomatoes")).sort()).toEqual([parent, child].sort());
  });

  it("forgets a purged page", async () => {
    const id = await owner.page("Doomed", "ephemeral words");
    expect((await owner.user.client.request("DELETE", `/api/pages/${id}`)).status).toBe(204);
    expect(await ids(owner.user, "ephemeral")).toEqual([]);
  });

  it("reads the engine's syntax as plain words and answers page text as text", async () => {
    const hostile = await owner.page(
      "Hostile",
      'see <img src=x onerror=alert(1)> NEAR "x" title:y',
    );
    const [hit] = await search(owner.user, "onerror");
    expect(hit).toMatchObject({
      id: hostile,
      snippet: 'see <img src=x <b>onerror</b>=alert(1)> NEAR "x" title:y',
    });
    for (const query of [
      "NEAR(a b)",
      '"',
      "***",
      "^x",
      "title:hostile",
      "{title}:x",
      'a" OR "b',
      "-",
    ])
      expect((await search(owner.user, query)).map((r) => r.id)).not.toContain(shared);
    expect(await ids(owner.user, "NEAR title")).toEqual([hostile]);
    expect(await ids(owner.user, "-hostile")).toEqual([]);
  });

  it("clamps the limit, cuts the query and refuses the signed out", async () => {
    for (const [limit, most] of [
      ["abc", 50],
      ["-5", 1],
      ["1000", 50],
      ["2", 2],
    ] as const) {
      const results = await search(owner.user, "t", limit);
      expect(results.length).toBeLessThanOrEqual(most);
    }
    expect(await search(owner.user, "budget", "1")).toHaveLength(1);
    expect(await ids(owner.user, "x".repeat(600) + " budget")).toEqual([]);
    expect(await ids(owner.user, "   ")).toEqual([]);
    const signedOut = await new TestClient(server).request("GET", "/api/pages/search?q=budget");
    expect(signedOut.status).toBe(401);
  });
});

it("fills the search index once from the documents stored before it existed", () => {
  const db = openDatabase(`${makeTempDir("search-fill")}/db.sqlite`);
  db.prepare(
    `INSERT INTO "user" (id, name, email, emailVerified, createdAt, updatedAt) VALUES ('u1', 'U', 'u@x', 1, '', '')`,
  ).run();
  const ws = new Y.Doc();
  const id = randomUUID();
  pagesMap(ws).set(id, new Y.Map<unknown>([["title", "Old page"]]));
  const sync = (docId: string, doc: Y.Doc, text?: string) =>
    syncDocument(db, {
      doc: docId.startsWith("ws:")
        ? { kind: "workspace", id: docId as DocId, ownerId: "u1" }
        : { kind: "page", id: docId as DocId },
      userId: "u1",
      update: Y.encodeStateAsUpdate(doc),
      clientStateVector: null,
      derived: text === undefined ? undefined : { plainText: text, markdown: text },
      now: 1,
    });
  sync("ws:u1", ws);
  sync(id, new Y.Doc(), "remembered words");
  db.exec(
    "DELETE FROM page_search; DELETE FROM page_search_pages; DELETE FROM server_meta WHERE key = 'page_search_filled'",
  );
  const workspaceOf = (ownerId: string) => workspaceDocument(db, ownerId);
  fillPageSearchOnce(db, workspaceOf);
  fillPageSearchOnce(db, workspaceOf);
  const rows = db.prepare("SELECT page_id, title FROM page_search_pages").all();
  expect(rows).toEqual([{ page_id: id, title: "Old page" }]);
  const found = db
    .prepare("SELECT rowid FROM page_search WHERE page_search MATCH '\"remembered\"'")
    .all();
  expect(found).toHaveLength(1);
  db.close();
});

it("limits searches per account, not per address", async () => {
  const first = await signedInUser(server, "desktop");
  const second = await signedInUser(server, "desktop");
  const ask = (user: User) => user.client.request("GET", "/api/pages/search?q=x");
  for (let sent = 0; sent < SEARCH_RATE_PER_MINUTE; sent += 50)
    await Promise.all(Array.from({ length: 50 }, () => ask(first)));
  expect((await ask(first)).status).toBe(429);
  expect((await ask(second)).status).toBe(200);
});
