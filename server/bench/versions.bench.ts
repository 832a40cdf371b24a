import crypto from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { doc, para } from "../../web/page/versions/diffFixtures.js";
import type { DocId } from "../src/sync/docIds.js";
import { changeToContent } from "../src/versions/pageContent.js";
import { makeVersion } from "../src/versions/versionMaker.js";
import { insertVersion, newestVersion } from "../src/versions/versionStore.js";
import { signedInUser, type TestClient } from "../test/client.js";
import { startTestServer, type TestServer } from "../test/helpers.js";
import { LiveTestClient } from "../test/liveClient.js";
import { SyncedDoc, b64 } from "../test/syncClient.js";

// Targets: a list of 500 versions answers with p99 under 20 ms; restoring a 2,000-block page
// answers under 300 ms, and a second client holds the change within 100 ms more. The restores
// go back and forth between two versions that differ in one paragraph, as edits do; the last
// figure rewrites every block, the worst case.
const BLOCKS = 2000;
let server: TestServer;
let client: TestClient;
let listed: string;
let restored: string;
let live: LiveTestClient;
const versionIds: string[] = [];
const answerMs: number[] = [];
const frameMs: number[] = [];

function pageOf(words: string, changedAt = -1) {
  return doc(
    ...Array.from({ length: BLOCKS }, (_, i) =>
      para(i === changedAt ? "a paragraph written later" : `${words} ${i} of a long page`),
    ),
  );
}

async function storedPage(lines: string): Promise<SyncedDoc> {
  const page = new SyncedDoc(client, crypto.randomUUID());
  Y.applyUpdate(page.doc, changeToContent(Y.encodeStateAsUpdate(page.doc), pageOf(lines))!);
  await page.sync();
  return page;
}

beforeAll(async () => {
  server = await startTestServer();
  ({ client } = await signedInUser(server));
  // 500 versions of a small page, stored directly.
  const small = new SyncedDoc(client, crypto.randomUUID());
  Y.applyUpdate(small.doc, changeToContent(new Uint8Array([0, 0]), doc(para("a short page")))!);
  await small.sync();
  listed = small.id;
  makeVersion(server.db, listed as DocId, null, Date.now());
  const template = newestVersion(server.db, listed)!;
  for (let i = 1; i < 500; i++) {
    const { seq: _seq, ...row } = template;
    insertVersion(server.db, { ...row, id: crypto.randomUUID(), created_at: Date.now() + i });
  }
  // A 2,000-block page with two versions to go back and forth between.
  const large = await storedPage("first");
  restored = large.id;
  versionIds.push(makeVersion(server.db, restored as DocId, null, Date.now())!.id);
  const edited = changeToContent(Y.encodeStateAsUpdate(large.doc), pageOf("first", BLOCKS / 2));
  Y.applyUpdate(large.doc, edited!);
  await large.sync();
  versionIds.push(makeVersion(server.db, restored as DocId, null, Date.now())!.id);
  Y.applyUpdate(large.doc, changeToContent(Y.encodeStateAsUpdate(large.doc), pageOf("third"))!);
  await large.sync();
  versionIds.push(makeVersion(server.db, restored as DocId, null, Date.now())!.id);
  live = new LiveTestClient(server.url, client.liveHeaders());
  await live.opened;
  await live.nextOf("hello");
  live.send({ t: "join", doc: restored, sv: b64(Y.encodeStateVector(new Y.Doc())) });
  await live.nextOf("joined", restored, 30_000);
}, 120_000);

afterAll(async () => {
  const p = (list: number[], q: number) =>
    [...list].sort((a, b) => a - b)[Math.floor(q * (list.length - 1))];
  console.log(
    `restores one paragraph apart on a ${BLOCKS}-block page: answer median ${p(answerMs, 0.5)?.toFixed(1)} ms, ` +
      `max ${p(answerMs, 1)?.toFixed(1)} ms; second client holds it median ` +
      `${p(frameMs, 0.5)?.toFixed(1)} ms, max ${p(frameMs, 1)?.toFixed(1)} ms after the answer`,
  );
  live?.close();
  await server?.close();
});

describe("version history on the server", () => {
  bench("list of 500 versions", async () => {
    const answer = await client.request("GET", `/api/pages/${listed}/versions`);
    if (answer.status !== 200 || answer.body.versions.length !== 500) throw new Error("bad list");
  });

  async function restore(target: string, record: boolean): Promise<void> {
    const started = performance.now();
    const frame = live.nextOf("update", restored, 10_000);
    const answer = await client.request(
      "POST",
      `/api/pages/${restored}/versions/${target}/restore`,
    );
    const answered = performance.now();
    if (answer.status !== 200) throw new Error(`restore answered ${answer.status}`);
    await frame;
    if (!record) return;
    answerMs.push(answered - started);
    frameMs.push(performance.now() - answered);
  }

  let turn = 0;
  bench(
    `restore of a ${BLOCKS}-block page, one paragraph apart, until a second client holds it`,
    () => restore(versionIds[turn++ % 2]!, true),
    { iterations: 10, time: 0 },
  );
  let rewrite = 0;
  bench(
    `restore of a ${BLOCKS}-block page with every block rewritten`,
    () => restore(versionIds[rewrite++ % 2 === 0 ? 2 : 0]!, false),
    { iterations: 4, time: 0 },
  );
});
