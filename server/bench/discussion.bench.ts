import crypto from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { doc, para } from "../../web/page/versions/diffFixtures.js";
import { addComment, createThread } from "../src/discussions/discussionStore.js";
import { changeToContent } from "../src/versions/pageContent.js";
import { signedInUser, type TestClient } from "../test/client.js";
import { startTestServer, type TestServer } from "../test/helpers.js";
import { SyncedDoc } from "../test/syncClient.js";

// Target: a page's discussion with 500 threads and 2,000 comments answers with p99 under 20 ms.
const THREADS = 500;
const COMMENTS = 2000;
let server: TestServer;
let client: TestClient;
let pageId: string;

beforeAll(async () => {
  server = await startTestServer();
  const owner = await signedInUser(server);
  client = owner.client;
  const page = new SyncedDoc(client, crypto.randomUUID());
  Y.applyUpdate(page.doc, changeToContent(new Uint8Array([0, 0]), doc(para("a page")))!);
  await page.sync();
  pageId = page.id;
  const anchor = JSON.stringify({
    start: { type: null, tname: null, item: null, assoc: 0 },
    end: {},
  });
  const threadIds: string[] = [];
  const now = Date.now();
  for (let i = 0; i < THREADS; i++) {
    const body = `thread ${i} says something about the page`;
    const input = { pageId, authorId: owner.userId, anchor, quote: "a passage", body };
    threadIds.push(createThread(server.db, input, now + i).id);
  }
  // Each thread's first comment counts among the comments.
  for (let i = THREADS; i < COMMENTS; i++)
    addComment(server.db, threadIds[i % THREADS]!, owner.userId, `a reply numbered ${i}`, now + i);
}, 120_000);

afterAll(async () => {
  await server?.close();
});

describe("a page's discussion on the server", () => {
  bench(`${THREADS} threads with ${COMMENTS} comments`, async () => {
    const answer = await client.request("GET", `/api/pages/${pageId}/discussion`);
    if (answer.status !== 200 || answer.body.threads.length !== THREADS) throw new Error("bad");
  });
});
