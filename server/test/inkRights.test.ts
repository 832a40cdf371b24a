import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { encodeStroke, inkMap, readStrokes } from "../../web/page/ink/inkStrokes.js";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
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

const stroke = (author: string) =>
  encodeStroke({
    tool: "pen",
    color: "ink",
    width: 4,
    points: [
      [0, 0, 0.5],
      [10, 5, 0.6],
    ],
    anchor: new Uint8Array([0]),
    fingerprint: "",
    blockIndex: 0,
    author,
    createdAt: 1,
  });

describe("ink rights", () => {
  it("takes an editor's stroke and refuses a viewer's, whatever the viewer's app allows", async () => {
    const owner = await signedInUser(server, "desktop");
    const editor = await signedInUser(server, "desktop", "Ed");
    const viewer = await signedInUser(server, "desktop", "Vi");
    const id = randomUUID();
    const page = new SyncedDoc(owner.client, id);
    page.type(0, "text");
    expect((await page.sync()).status).toBe(200);
    grantAccess(server.db, id as DocId, editor.userId, "edit", Date.now());
    grantAccess(server.db, id as DocId, viewer.userId, "view", Date.now());

    const drawn = new SyncedDoc(editor.client, id);
    await drawn.sync();
    inkMap(drawn.doc).set("e1", stroke(editor.userId));
    expect((await drawn.sync()).status).toBe(200);

    const viewed = new SyncedDoc(viewer.client, id);
    await viewed.sync();
    inkMap(viewed.doc).set("v1", stroke(viewer.userId));
    expect((await viewed.sync()).status).toBe(403);

    const fresh = new SyncedDoc(owner.client, id);
    await fresh.sync();
    expect(readStrokes(inkMap(fresh.doc)).map((s) => s.id)).toEqual(["e1"]);
  });
});
