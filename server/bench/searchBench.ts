// Server search figures for 10,000 generated pages of about 300 words in one account: filling
// the index from stored documents, and query times through the same code the route runs.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import * as Y from "yjs";
import { benchCorpus, benchQueries, percentiles } from "../../web/search/bench/corpus.js";
import { pagesMap } from "../../web/workspace/document.js";
import { openDatabase } from "../src/db/database.js";
import { benchWorkspace } from "./benchWorkspace.js";
import { fillPageSearchOnce } from "../src/search/pageSearchIndex.js";
import { searchPages } from "../src/search/pageSearchQuery.js";
import type { DocId } from "../src/sync/docIds.js";
import { syncDocument, workspaceDocument } from "../src/sync/documentStore.js";

const PAGES = 10_000;
const WORDS = 300;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-search-bench-"));
const db = openDatabase(path.join(dir, "bench.sqlite"));
try {
  const { pages, vocabulary } = benchCorpus(PAGES, WORDS);
  const { ws, store } = benchWorkspace(db, pages);
  let t = performance.now();
  const empty = new Y.Doc();
  for (const page of pages) store(page.id, empty, page.text);
  const storeMs = performance.now() - t;

  db.exec(
    "DELETE FROM page_search; DELETE FROM page_search_pages; DELETE FROM server_meta WHERE key = 'page_search_filled'",
  );
  t = performance.now();
  fillPageSearchOnce(db, (ownerId) => workspaceDocument(db, ownerId));
  const fillMs = performance.now() - t;

  // A rename syncs the whole workspace's page list into the index; this is its cost per store.
  const renames: number[] = [];
  for (let i = 0; i < 20; i++) {
    const before = Y.encodeStateVector(ws);
    (pagesMap(ws).get(pages[i]!.id) as Y.Map<unknown>).set("title", `Renamed ${i}`);
    const update = Y.encodeStateAsUpdate(ws, before);
    t = performance.now();
    syncDocument(db, {
      doc: { kind: "workspace", id: "ws:u1" as DocId, ownerId: "u1" },
      userId: "u1",
      update,
      clientStateVector: null,
      now: 2,
    });
    renames.push(performance.now() - t);
  }

  const times: number[] = [];
  for (const query of benchQueries(vocabulary)) {
    t = performance.now();
    searchPages(db, "u1", query, 50);
    times.push(performance.now() - t);
  }
  const { median, p95 } = percentiles(times);
  const rename = percentiles(renames);
  console.log(`server search over ${PAGES} pages of about ${WORDS} words`);
  console.log(
    `  storing the pages with their texts (indexed as they arrive): ${storeMs.toFixed(0)} ms`,
  );
  console.log(`  filling the index once from stored documents: ${fillMs.toFixed(0)} ms`);
  console.log(
    `  workspace store with a rename: median ${rename.median.toFixed(2)} ms, p95 ${rename.p95.toFixed(2)} ms`,
  );
  console.log(
    `  query (${times.length} queries, 50 results): median ${median.toFixed(2)} ms, p95 ${p95.toFixed(2)} ms`,
  );
} finally {
  db.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
