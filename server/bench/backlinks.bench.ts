import { randomUUID } from "node:crypto";
import * as Y from "yjs";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { pageRoot } from "../../web/editor/page-doc/docShape.js";
import { pageDocLinks } from "../../web/page/backlinks/pageLinks.js";
import { backlinksOf, indexPageLinks } from "../src/backlinks/pageLinkIndex.js";
import { signedInUser } from "../test/client.js";
import { startTestServer, type TestServer } from "../test/helpers.js";

// Targets: the backlinks of a page among 10,000 pages and 50,000 links answer with p99 under
// 5 ms; indexing the links of a 2,000-block page takes under 5 ms (the usual case: an edit that
// leaves the links; the figure where every link changed is printed beside it). Half the pages are another
// user's, shared with the reader one in ten, so the access check does real work.
const PAGES = 10_000;
const LINKS = 50_000;
const BLOCKS = 2000;
let server: TestServer;
let reader: string;
const pageIds: string[] = [];
const answerMs: number[] = [];
let bigPage: Y.Doc;
let relinkedPage: Y.Doc;
const bigPageId = randomUUID();

/** A 2,000-block page, one block in four holding a link to one of the pages. */
function linkedPage(shift: number): Y.Doc {
  const doc = new Y.Doc();
  const root = pageRoot(doc);
  let length = 0;
  for (let i = 0; i < BLOCKS; i++) {
    const paragraph = new Y.XmlText();
    paragraph.setAttribute("__type", "paragraph");
    const text = `block ${i} of a long page `;
    paragraph.insert(0, text);
    if (i % 4 === 0) {
      const link = new Y.XmlText("a page");
      link.setAttribute("__type", "link");
      link.setAttribute("__url", `/p/${pageIds[(i * 7 + shift) % PAGES]}`);
      paragraph.insertEmbed(text.length, link);
    }
    root.insertEmbed(length++, paragraph);
  }
  return doc;
}

beforeAll(async () => {
  server = await startTestServer();
  reader = (await signedInUser(server)).userId;
  const other = (await signedInUser(server)).userId;
  const db = server.db;
  const now = Date.now();
  const empty = Buffer.from([0, 0]);
  const addDoc = db.prepare(
    "INSERT INTO documents (id, owner_id, state_vector, seq, byte_size, created_at, updated_at) VALUES (?, ?, ?, 0, 0, ?, ?)",
  );
  const addPage = db.prepare(
    "INSERT INTO page_search_pages (page_id, owner_id, title, icon, trashed) VALUES (?, ?, ?, NULL, ?)",
  );
  const share = db.prepare(
    "INSERT INTO document_members (doc_id, user_id, role, granted_at) VALUES (?, ?, 'view', ?)",
  );
  const link = db.prepare("INSERT OR IGNORE INTO page_links (source_id, target_id) VALUES (?, ?)");
  db.transaction(() => {
    for (let i = 0; i < PAGES; i++) {
      const id = randomUUID();
      const owner = i % 2 === 0 ? reader : other;
      pageIds.push(id);
      addDoc.run(id, owner, empty, now, now);
      addPage.run(id, owner, `Page ${i}`, i % 50 === 0 ? 1 : 0);
      if (owner === other && i % 10 === 1) share.run(id, reader, now);
    }
    addDoc.run(bigPageId, reader, empty, now, now);
    // Links lean towards a few popular pages, as real notes do.
    for (let i = 0; i < LINKS; i++) {
      const source = pageIds[(i * 7919) % PAGES]!;
      const target = pageIds[Math.floor(PAGES * Math.random() ** 3)]!;
      if (source !== target) link.run(source, target);
    }
  })();
  bigPage = linkedPage(0);
  relinkedPage = linkedPage(1);
});

afterAll(async () => {
  const sorted = [...answerMs].sort((a, b) => a - b);
  const p99 = sorted[Math.floor(sorted.length * 0.99)] ?? NaN;
  console.log(
    `backlinks of one page among ${PAGES} pages and ${LINKS} links: p99 ${p99.toFixed(3)} ms over ${sorted.length} answers`,
  );
  await server.close();
});

describe("backlinks", () => {
  let next = 0;
  bench(
    "backlinks of one page (the most linked first)",
    () => {
      const target = pageIds[next++ % 200]!;
      const started = performance.now();
      backlinksOf(server.db, reader, target);
      answerMs.push(performance.now() - started);
    },
    { iterations: 2000 },
  );

  bench("reading the links of a 2,000-block page", () => {
    pageDocLinks(bigPage, bigPageId);
  });

  bench("indexing a 2,000-block page after an edit that kept its 500 links", () => {
    indexPageLinks(server.db, bigPageId, bigPage);
  });

  let flip = false;
  bench("indexing a 2,000-block page whose 500 links all changed", () => {
    flip = !flip;
    indexPageLinks(server.db, bigPageId, flip ? relinkedPage : bigPage);
  });
});
