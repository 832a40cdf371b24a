import { randomUUID } from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import { pagesMap } from "../../web/workspace/document.js";
import { pageRoot } from "../../web/editor/page-doc/docShape.js";
import { signedInUser } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";
import { SyncedDoc } from "./syncClient.js";

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  await server.close();
});

type User = Awaited<ReturnType<typeof signedInUser>>;

/** A paragraph holding a link, in the editor's shared form. */
function linkTo(doc: Y.Doc, href: string): void {
  const link = new Y.XmlText("page");
  link.setAttribute("__type", "link");
  link.setAttribute("__url", href);
  const paragraph = new Y.XmlText();
  paragraph.setAttribute("__type", "paragraph");
  paragraph.insertEmbed(0, link);
  const root = pageRoot(doc);
  root.insertEmbed(root.length, paragraph);
}

class Workspace {
  readonly ws: SyncedDoc;
  readonly docs = new Map<string, SyncedDoc>();
  constructor(readonly user: User) {
    this.ws = new SyncedDoc(user.client, `ws:${user.userId}`);
  }

  async setPage(id: string, fields: Record<string, unknown>): Promise<void> {
    const map = pagesMap(this.ws.doc);
    let page = map.get(id) as Y.Map<unknown> | undefined;
    if (!page) {
      page = new Y.Map<unknown>();
      map.set(id, page);
    }
    for (const [key, value] of Object.entries(fields)) page.set(key, value);
    await this.ws.sync();
  }

  async page(title: string, links: string[] = []): Promise<string> {
    const id = randomUUID();
    await this.setPage(id, { title, parentId: null, sortKey: "a" });
    const doc = new SyncedDoc(this.user.client, id);
    this.docs.set(id, doc);
    for (const target of links) linkTo(doc.doc, `/p/${target}`);
    await doc.sync({ plainText: title, markdown: title });
    return id;
  }
}

async function backlinks(user: User, id: string) {
  return user.client.request("GET", `/api/pages/${id}/backlinks`);
}

// The server reads links once a page has been quiet; every wait below is for that state.
const linkers = async (user: User, id: string) =>
  ((await backlinks(user, id)).body.backlinks as { id: string; title: string }[]).map(
    (row) => row.title,
  );

describe("backlinks", () => {
  let ada: Workspace;
  let bea: Workspace;

  beforeAll(async () => {
    ada = new Workspace(await signedInUser(server, "desktop"));
    bea = new Workspace(await signedInUser(server, "desktop", "Bea"));
  });

  it("lists readable linkers from their synced documents, titled by their owners", async () => {
    const target = await ada.page("Target");
    const other = await ada.page("Other");
    await ada.page("Mine", [target, target.toUpperCase(), other]);
    await expect.poll(() => linkers(ada.user, target), { timeout: 60_000 }).toEqual(["Mine"]);

    // Ada shares the target with Bea; each one's private linker is named to its owner alone.
    grantAccess(server.db, target as DocId, bea.user.userId, "edit", Date.now());
    const secret = await bea.page("Bea's secret plan", [target]);
    await expect
      .poll(() => linkers(bea.user, target), { timeout: 60_000 })
      .toEqual(["Bea's secret plan"]);
    expect(await linkers(ada.user, target)).toEqual(["Mine"]);

    // A trashed linker is hidden; a purged page is forgotten both ways.
    await bea.setPage(secret, { deletedAt: new Date().toISOString() });
    await expect.poll(() => linkers(bea.user, target), { timeout: 60_000 }).toEqual([]);
    expect((await ada.user.client.request("DELETE", `/api/pages/${target}`)).status).toBe(204);
    const rows = server.db
      .prepare("SELECT COUNT(*) AS n FROM page_links WHERE target_id = ? OR source_id = ?")
      .get(target, target) as { n: number };
    expect(rows.n).toBe(0);
  }, 120_000);

  it("follows a linker's edits and refuses a bad id or a page the caller may not read", async () => {
    const target = await ada.page("Plans");
    const linker = await ada.page("Diary", [target]);
    await expect.poll(() => linkers(ada.user, target), { timeout: 60_000 }).toEqual(["Diary"]);
    const doc = ada.docs.get(linker) as SyncedDoc;
    const root = pageRoot(doc.doc);
    root.delete(0, root.length);
    await doc.sync();
    await expect.poll(() => linkers(ada.user, target), { timeout: 60_000 }).toEqual([]);

    expect((await backlinks(ada.user, "not-a-page")).status).toBe(400);
    expect((await backlinks(bea.user, target)).status).toBe(404);
  }, 120_000);
});
