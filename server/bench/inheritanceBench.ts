// Role figures for a 10,000-page workspace shared from its root page: bringing the inherited
// roles up to date after a page moves (the work a tree change costs), and one role check after
// that change, which the access cache must answer again from the database.
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import * as Y from "yjs";
import { pagesMap } from "../../web/workspace/document.js";
import { percentiles } from "../../web/search/bench/corpus.js";
import { openDatabase } from "../src/db/database.js";
import { syncInheritedMembers } from "../src/sharing/inheritedMembers.js";
import { resolveAccess } from "../src/sync/access.js";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import { benchWorkspace } from "./benchWorkspace.js";

const PAGES = 10_000;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-inherit-bench-"));
const db = openDatabase(path.join(dir, "bench.sqlite"));
try {
  const pages = Array.from({ length: PAGES }, (_, i) => ({
    id: crypto.randomUUID(),
    title: `Page ${i}`,
  }));
  const { ws, store } = benchWorkspace(db, pages);
  // A tree ten levels deep: every page hangs below the one a tenth of the list before it.
  ws.transact(() =>
    pages.forEach((page, i) => {
      if (i > 0)
        (pagesMap(ws).get(page.id) as Y.Map<unknown>).set(
          "parentId",
          pages[Math.floor(i / 10)]!.id,
        );
    }),
  );
  store("ws:u1", ws);
  const empty = new Y.Doc();
  for (const page of pages) store(page.id, empty);
  db.prepare(
    `INSERT INTO "user" (id, name, email, emailVerified, createdAt, updatedAt) VALUES ('u2', 'V', 'v@x', 1, '', '')`,
  ).run();
  grantAccess(db, pages[0]!.id as DocId, "u2", "edit", 1);
  let t = performance.now();
  syncInheritedMembers(db, "u1", 2);
  const firstMs = performance.now() - t;

  const syncs: number[] = [];
  const checks: number[] = [];
  for (let i = 0; i < 20; i++) {
    const moved = pages[PAGES - 1 - i]!;
    (pagesMap(ws).get(moved.id) as Y.Map<unknown>).set("parentId", i % 2 ? pages[1]!.id : null);
    store("ws:u1", ws);
    t = performance.now();
    syncInheritedMembers(db, "u1", 3 + i);
    syncs.push(performance.now() - t);
    t = performance.now();
    resolveAccess(db, { kind: "page", id: pages[5000]!.id as DocId }, "u2");
    checks.push(performance.now() - t);
  }
  const sync = percentiles(syncs);
  const check = percentiles(checks);
  console.log(`inherited roles, first pass over ${PAGES} pages: ${firstMs.toFixed(1)} ms`);
  console.log(
    `inherited roles after a move: median ${sync.median.toFixed(1)} ms, p95 ${sync.p95.toFixed(1)} ms`,
  );
  console.log(
    `role check after a change: median ${check.median.toFixed(3)} ms, p95 ${check.p95.toFixed(3)} ms`,
  );
} finally {
  db.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
