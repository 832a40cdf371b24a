import crypto from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { doc, para } from "../../web/page/versions/diffFixtures.js";
import { addComment, createThread } from "../src/discussions/discussionStore.js";
import { createSuggestion } from "../src/discussions/suggestionStore.js";
import { changeToContent } from "../src/versions/pageContent.js";
import { signedInUser, type TestClient } from "../test/client.js";
import { startTestServer, type TestServer } from "../test/helpers.js";
import { SyncedDoc } from "../test/syncClient.js";

// Targets: a page's discussion with 500 threads and 2,000 comments answers with p99 under 20 ms;
// deciding a suggestion on that page, p99 under 20 ms.
const THREADS = 500;
const COMMENTS = 2000;
let server: TestServer;
let client: TestClient;
let pageId: string;
// Each decision closes one open suggestion; there are more than the bench can decide.
const SUGGESTIONS = 20_000;
const suggestionIds: string[] = [];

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
  // On a page of their own, so the listing above is not slowed by them.
  const other = new SyncedDoc(client, crypto.randomUUID());
  Y.applyUpdate(other.doc, changeToContent(new Uint8Array([0, 0]), doc(para("more")))!);
  await other.sync();
  const draft = { kind: "insert" as const, anchor, quote: "", text: "more" };
  for (let i = 0; i < SUGGESTIONS; i++)
    suggestionIds.push(createSuggestion(server.db, other.id, owner.userId, draft, now + i).id);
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

describe("deciding a suggestion on the server", () => {
  bench("accept one open suggestion", async () => {
    const id = suggestionIds.pop();
    if (!id) throw new Error("no suggestion left to decide");
    const answer = await client.request("PATCH", `/api/suggestions/${id}`, { status: "accepted" });
    if (answer.status !== 200) throw new Error(`bad ${answer.status}`);
  });
});
