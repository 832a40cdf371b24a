import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { createAdminStats } from "../src/admin/adminStats.js";
import { openDatabase, type Db } from "../src/db/database.js";

// Targets: overview under 250 ms, a users page under 100 ms for any sort with or without a
// search, funnel and retention under 200 ms, one user's detail under 20 ms; with 100,000 users,
// a million activity rows and 200,000 documents.
const USERS = 100_000;
const ACTIVITY = 1_000_000;
const DOCS = 200_000;
const DAY = 86_400_000;
const NOW = Date.parse("2026-10-21T12:00:00Z");
const PLATFORMS = ["web", "ios", "android", "mac"];

let dir: string;
let db: Db;
let stats: ReturnType<typeof createAdminStats>;
const seen = new Set<string>();
let prepare: Db["prepare"];

function seed(): void {
  const user = db.prepare(
    `INSERT INTO "user" (id, name, email, "emailVerified", "createdAt", "updatedAt", handle) VALUES (?, ?, ?, ?, ?, ?, ?)`,
  );
  const doc = db.prepare(
    `INSERT INTO documents (id, owner_id, state_vector, seq, byte_size, created_at, updated_at) VALUES (?, ?, x'00', 1, ?, ?, ?)`,
  );
  const page = db.prepare(
    `INSERT INTO page_search_pages (page_id, owner_id, title, trashed) VALUES (?, ?, '', ?)`,
  );
  const activity = db.prepare(
    `INSERT OR IGNORE INTO user_activity (user_id, day, platform, events, last_at) VALUES (?, ?, ?, ?, ?)`,
  );
  db.transaction(() => {
    for (let n = 0; n < USERS; n++) {
      const created = new Date(NOW - (n % 400) * DAY).toISOString();
      user.run(
        `u${n}`,
        `User ${n}`,
        `user${n}@example.org`,
        n % 5 === 0 ? 0 : 1,
        created,
        created,
        n % 3 ? `h${n}` : null,
      );
    }
    for (let n = 0; n < DOCS; n++) {
      const at = NOW - (n % 365) * DAY;
      doc.run(`d${n}`, `u${n % USERS}`, 1000 + (n % 5000), at, at);
      if (n % 2 === 0) page.run(`d${n}`, `u${n % USERS}`, n % 20 === 0 ? 1 : 0);
    }
    for (let n = 0; n < ACTIVITY; n++) {
      const day = new Date(NOW - (n % 120) * DAY).toISOString().slice(0, 10);
      activity.run(
        `u${(n * 7919) % USERS}`,
        day,
        PLATFORMS[n % 4],
        1 + (n % 9),
        NOW - (n % 120) * DAY,
      );
    }
  })();
  db.exec("ANALYZE");
}

/** Prints the plan of every statement the statistics ran that scans a whole table. */
function printScans(): void {
  for (const sql of [...seen]) {
    const params = (sql.match(/\?/g) ?? []).map(() => null);
    const plan = db.prepare(`EXPLAIN QUERY PLAN ${sql}`).all(...params) as { detail: string }[];
    const scans = plan.filter((step) => /^SCAN (?!.*USING (COVERING )?INDEX)/.test(step.detail));
    if (scans.length > 0) {
      console.log(`\n${sql.replace(/\s+/g, " ").slice(0, 160)}…`);
      for (const step of plan) console.log(`  ${step.detail}`);
    }
  }
}

beforeAll(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-admin-bench-"));
  db = openDatabase(path.join(dir, "bench.sqlite3"));
  seed();
  prepare = db.prepare.bind(db);
  db.prepare = ((sql: string) => {
    seen.add(sql);
    return prepare(sql);
  }) as typeof db.prepare;
  stats = createAdminStats(db, () => NOW);
}, 600_000);

afterAll(() => {
  db.prepare = prepare;
  printScans();
  db.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

describe("admin statistics at scale", () => {
  bench("overview", () => void stats.overview(), { iterations: 3 });
  bench(
    "users page, newest first",
    () => void stats.users({ sort: "signedUp", dir: "desc", q: "", page: 1 }),
    {
      iterations: 5,
    },
  );
  bench(
    "users page, by pages, searched",
    () => void stats.users({ sort: "pages", dir: "desc", q: "user12", page: 1 }),
    {
      iterations: 5,
    },
  );
  bench(
    "users page, by media",
    () => void stats.users({ sort: "mediaBytes", dir: "desc", q: "", page: 2 }),
    {
      iterations: 3,
    },
  );
  bench(
    "users page, by pages",
    () => void stats.users({ sort: "pages", dir: "desc", q: "", page: 1 }),
    { iterations: 3 },
  );
  bench(
    "users page, by last activity",
    () => void stats.users({ sort: "lastActive", dir: "asc", q: "", page: 3 }),
    { iterations: 3 },
  );
  bench("funnel", () => void stats.funnel("all"), { iterations: 3 });
  bench("retention", () => void stats.retention(), { iterations: 3 });
  bench("one user's detail", () => void stats.user("u4242"), { iterations: 20 });
});
