// Reminder scheduling and the notifications list under load, printed as figures:
// - 10,000 claims due within one minute over 1,000 pages: how late each fired, p50 and p99
//   (aim: p99 under 1 s), and one lone claim's lateness afterwards (aim: under 100 ms);
// - the same 10,000 overdue when the scheduler starts: time to fire them all (aim: under 10 s);
// - 10,000 claims a month away: how far ahead the one timer is armed (once a minute at most)
//   and what each such wake costs;
// - GET /api/notifications for a person with 10,000 rows: p50 and p99 (aim: under 5 ms).
// Run by bench/reminders.sh.
import crypto from "node:crypto";
import * as Y from "yjs";
import { doc } from "../../web/page/versions/diffFixtures.js";
import { addNotification } from "../src/notifications/notificationStore.js";
import { saveClaim } from "../src/reminders/claimStore.js";
import { ReminderScheduler, type SchedulerTimers } from "../src/reminders/reminderScheduler.js";
import { changeToContent } from "../src/versions/pageContent.js";
import { signedInUser } from "../test/client.js";
import { startTestServer } from "../test/helpers.js";
import { todo } from "../test/reminderFixtures.js";
import { SyncedDoc } from "../test/syncClient.js";

const PAGES = 1000;
const PER_PAGE = 10;
const SPREAD_MS = 60_000;
const LEAD_MS = 2_000;
// The chips say a time long past, so each fires when its claim falls due; lateness is measured
// against the claim's time.
const CHIP_AT = "2026-01-01T09:00:00.000Z";

const percentile = (sorted: number[], p: number) =>
  sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))]!;
const ms = (value: number) => `${value.toFixed(1)} ms`;
const report = (name: string, values: string) => console.log(`${name.padEnd(58)} ${values}`);

const server = await startTestServer();
const person = await signedInUser(server);
const db = server.db;

const claims: { page_id: string; reminder_id: string }[] = [];
for (let p = 0; p < PAGES; p++) {
  const page = new SyncedDoc(person.client, crypto.randomUUID());
  const items = Array.from({ length: PER_PAGE }, (_, i) => {
    const id = crypto.randomBytes(16).toString("hex");
    claims.push({ page_id: page.id, reminder_id: id });
    return todo(`to-do ${i}`, { id, at: CHIP_AT, by: person.userId });
  });
  Y.applyUpdate(page.doc, changeToContent(new Uint8Array([0, 0]), doc(...items))!);
  const answer = await page.sync();
  if (answer.status !== 200) throw new Error(`page sync answered ${answer.status}`);
}
const save = (at: (index: number) => number) =>
  db.transaction(() => {
    claims.forEach((claim, index) =>
      saveClaim(db, { ...claim, at: at(index), user_id: person.userId, text: "a to-do" }, false, 0),
    );
  })();
// Due over the minute after the lead.
const start = Date.now() + LEAD_MS;
save((index) => start + Math.floor((index * SPREAD_MS) / claims.length));

const firedAt = () =>
  db
    .prepare(
      `SELECT fired_at - at AS late FROM reminder_claims
       WHERE fired_at IS NOT NULL AND user_id = ? ORDER BY late`,
    )
    .all(person.userId) as { late: number }[];
const clearNotifications = () =>
  db.prepare("DELETE FROM notifications WHERE user_id = ?").run(person.userId);
const waitFor = async (done: () => boolean) => {
  while (!done()) await new Promise((resolve) => setTimeout(resolve, 50));
};

let scheduler = new ReminderScheduler(db, Date.now, () => {});
scheduler.start();
await waitFor(() => firedAt().length === claims.length);
scheduler.stop();
const late = firedAt().map((row) => row.late);
clearNotifications();
report(
  `${claims.length} claims due within a minute, ${PAGES} pages: late`,
  `p50 ${ms(percentile(late, 50))}, p99 ${ms(percentile(late, 99))}, max ${ms(late.at(-1)!)}`,
);

// One claim alone, a second away.
const lone = claims[0]!;
const loneAt = Date.now() + 1_000;
saveClaim(db, { ...lone, at: loneAt, user_id: person.userId, text: "alone" }, false, 0);
scheduler = new ReminderScheduler(db, Date.now, () => {});
scheduler.start();
await waitFor(() => firedAt().length === claims.length);
scheduler.stop();
const loneRow = db
  .prepare("SELECT fired_at FROM reminder_claims WHERE page_id = ? AND reminder_id = ?")
  .get(lone.page_id, lone.reminder_id) as { fired_at: number };
report("a lone claim: late", ms(loneRow.fired_at - loneAt));

// All of them overdue when the scheduler starts.
clearNotifications();
save(() => Date.now() - 60_000);
scheduler = new ReminderScheduler(db, Date.now, () => {});
const overdueStart = performance.now();
scheduler.start();
const overdueMs = performance.now() - overdueStart;
scheduler.stop();
report(`${firedAt().length} overdue claims fired at start`, ms(overdueMs));

// A month away: the timer is armed for at most a minute, and each wake finds nothing due.
clearNotifications();
save(() => Date.now() + 30 * 24 * 3_600_000);
const waits: number[] = [];
const timers: SchedulerTimers = {
  setTimeout: (_fn, wait) => void waits.push(wait),
  clearTimeout: () => {},
};
scheduler = new ReminderScheduler(db, Date.now, () => {}, timers);
scheduler.start();
const wakeStart = performance.now();
const WAKES = 100;
for (let i = 0; i < WAKES; i++) scheduler.tick();
const wakeMs = (performance.now() - wakeStart) / WAKES;
scheduler.stop();
report(
  `${claims.length} claims a month away: timer armed ahead`,
  `${Math.max(...waits)} ms (wakes ${Math.round(3_600_000 / Math.max(...waits))}/hour), ` +
    `${ms(wakeMs)} a wake, ${firedAt().length} fired`,
);

// The notifications list of a person with 10,000 rows.
const now = Date.now();
db.transaction(() => {
  for (let i = 0; i < 10_000; i++)
    addNotification(
      db,
      { userId: person.userId, kind: "reminder", pageId: lone.page_id, excerpt: `row ${i}` },
      now + i,
    );
})();
// The long synchronous runs above outlast the client's idle connection: one request reconnects.
await person.client.request("GET", "/api/notifications").catch(() => undefined);
const times: number[] = [];
for (let i = 0; i < 300; i++) {
  const begin = performance.now();
  const answer = await person.client.request("GET", "/api/notifications?limit=50&include=reminder");
  times.push(performance.now() - begin);
  if (answer.status !== 200) throw new Error(`list answered ${answer.status}`);
}
times.sort((a, b) => a - b);
report(
  "GET /api/notifications, 10,000 rows (kept: newest 500)",
  `p50 ${ms(percentile(times, 50))}, p99 ${ms(percentile(times, 99))}`,
);
await server.close();
