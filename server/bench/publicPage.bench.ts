import crypto from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { doc, para } from "../../web/page/versions/diffFixtures.js";
import { pagesMap } from "../../web/workspace/document.js";
import { changeToContent } from "../src/versions/pageContent.js";
import { signedInUser } from "../test/client.js";
import { startTestServer, type TestServer } from "../test/helpers.js";
import { SyncedDoc } from "../test/syncClient.js";

// Target: a published 2,000-block page is rendered and answered signed out in under 100 ms.
const BLOCKS = 2000;
let server: TestServer;
let address: string;

beforeAll(async () => {
  server = await startTestServer();
  const owner = await signedInUser(server);
  const id = crypto.randomUUID();
  const ws = new SyncedDoc(owner.client, `ws:${owner.userId}`);
  await ws.sync();
  pagesMap(ws.doc).set(
    id,
    new Y.Map<unknown>([
      ["title", "A long public page"],
      ["parentId", null],
      ["sortKey", "a0"],
    ]),
  );
  await ws.sync();
  const page = new SyncedDoc(owner.client, id);
  const lines = Array.from({ length: BLOCKS }, (_, i) => para(`Paragraph ${i} of a long page`));
  Y.applyUpdate(page.doc, changeToContent(new Uint8Array([0, 0]), doc(...lines))!);
  await page.sync();
  const share = await owner.client.request("POST", `/api/pages/${id}/share`);
  address = new URL(share.body.share.url as string).pathname;
}, 120_000);
afterAll(async () => {
  await server.close();
});

describe("published page", () => {
  bench(
    `render a ${BLOCKS}-block page signed out`,
    async () => {
      const response = await fetch(server.url + address);
      if (response.status !== 200) throw new Error(`status ${response.status}`);
      await response.text();
    },
    { iterations: 20, warmupIterations: 3 },
  );
});
