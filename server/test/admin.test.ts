import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestClient } from "./client.js";
import { signedInUser } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";

const DAY = 86_400_000;
const T = Date.parse("2026-10-21T12:00:00Z");
const day = (daysAgo: number) => new Date(T - daysAgo * DAY).toISOString().slice(0, 10);
const at = (daysAgo: number) => T - daysAgo * DAY;

/** Five users on known days, with pages, a file and activity the counts below are made from. */
function seed(server: TestServer) {
  const db = server.db;
  const user = db.prepare(
    `INSERT INTO "user" (id, name, email, "emailVerified", "createdAt", "updatedAt", handle) VALUES (?, ?, ?, ?, ?, ?, ?)`,
  );
  const users: [string, string, number, number, string | null][] = [
    ["s1", "one@example.com", 1, 2, "one"],
    ["s2", "two@example.com", 1, 10, null],
    ["s3", "three@example.com", 0, 40, null],
    ["s4", "four@example.com", 1, 45, "four"],
    ["s5", "odd%name@example.com", 1, 100, null],
  ];
  for (const [id, email, verified, daysAgo, handle] of users) {
    const created = new Date(at(daysAgo)).toISOString();
    user.run(id, id.toUpperCase(), email, verified, created, created, handle);
  }
  const doc = db.prepare(
    `INSERT INTO documents (id, owner_id, state_vector, seq, byte_size, created_at, updated_at) VALUES (?, ?, x'00', 1, ?, ?, ?)`,
  );
  const page = db.prepare(
    `INSERT INTO page_search_pages (page_id, owner_id, title, trashed) VALUES (?, ?, 'private title', ?)`,
  );
  for (const [id, owner, bytes, daysAgo, trashed] of [
    ["p1", "s1", 100, 1, 0],
    ["p3", "s3", 50, 39, 1],
    ["p4", "s4", 400, 44, 0],
  ] as const) {
    doc.run(id, owner, bytes, at(daysAgo), at(daysAgo));
    page.run(id, owner, trashed);
  }
  db.prepare(
    `INSERT INTO media (id, owner_id, page_id, mime, size, filename, created_at, kind, status, completed_at)
     VALUES ('m1', 's2', 'p1', 'image/png', 1536, 'secret.png', ?, 'image', 'ready', ?)`,
  ).run(at(3), at(3));
  db.prepare(
    `INSERT INTO suggestions (id, page_id, author_id, kind, anchor, quote, text, status, created_at)
     VALUES ('g1', 'p1', 's1', 'insert', '{}', '', 'x', 'open', ?), ('g2', 'p1', 's1', 'delete', '{}', 'y', '', 'accepted', ?)`,
  ).run(at(1), at(1));
  db.prepare(
    `INSERT INTO shares (doc_id, owner_id, short_id, created_at) VALUES ('p1', 's1', 'abc123', ?)`,
  ).run(at(1));
  db.prepare(
    `INSERT INTO invitations (id, doc_id, inviter_id, invitee_id, role, created_at) VALUES ('i1', 'p1', 's1', 's2', 'view', ?)`,
  ).run(at(1));
  db.prepare(
    `INSERT INTO connections (user_id, other_id, created_at) VALUES ('s1', 's3', ?), ('s3', 's1', ?)`,
  ).run(at(2), at(2));
  db.prepare(
    `INSERT INTO notifications (id, user_id, kind, created_at, read_at) VALUES ('n1', 's2', 'invite', ?, NULL), ('n2', 's2', 'mention', ?, ?)`,
  ).run(at(1), at(1), at(0));
  const activity = db.prepare(
    `INSERT INTO user_activity (user_id, day, platform, events, last_at) VALUES (?, ?, ?, 3, ?)`,
  );
  activity.run("s1", day(0), "web", at(0));
  activity.run("s2", day(1), "ios", at(1));
  activity.run("s4", day(10), "web", at(10));
}

describe("admin statistics", () => {
  let server: TestServer;
  let admin: TestClient;
  let plain: TestClient;
  let plainId: string;
  let adminId: string;

  beforeAll(async () => {
    server = await startTestServer({}, {}, undefined, undefined, () => new Date(T));
    ({ client: admin, userId: adminId } = await signedInUser(server));
    ({ client: plain, userId: plainId } = await signedInUser(server));
    server.db.prepare(`UPDATE "user" SET "isAdmin" = 1 WHERE id = ?`).run(adminId);
    // Both accounts were made just now by the wall clock; place them on the test's day.
    server.db
      .prepare(`UPDATE "user" SET "createdAt" = ? WHERE id IN (?, ?)`)
      .run(new Date(T).toISOString(), adminId, plainId);
    seed(server);
  });
  afterAll(() => server.close());

  const PATHS = [
    ["GET", "me"],
    ["GET", "overview"],
    ["GET", "users"],
    ["GET", "users/s1"],
    ["GET", "funnel"],
    ["GET", "retention"],
    ["GET", "features"],
    ["GET", "health"],
    ["PATCH", "users/s1/beta"],
  ] as const;

  it("answers a non-administrator as an unknown path on every route, and changes nothing", async () => {
    const unknown = await plain.request("GET", "/api/admin-nothing-here");
    for (const [method, path] of PATHS) {
      const answer = await plain.request(
        method,
        `/api/admin/${path}`,
        method === "PATCH" ? { betaTester: true } : undefined,
      );
      expect([path, answer.status, answer.body]).toEqual([path, 404, unknown.body]);
      const signedOut = await fetch(`${server.url}/api/admin/${path}`, { method });
      expect(signedOut.status).toBe(401);
    }
    const row = server.db.prepare(`SELECT "betaTester" FROM "user" WHERE id = 's1'`).pluck().get();
    expect(row).toBe(0);
  });

  it("counts users, activity, pages and media by hand-checked figures", async () => {
    const { body } = await admin.request("GET", "/api/admin/overview");
    const { users, activity, pages, docs, media } = body.totals;
    // The two signed-in accounts (today) and the five seeded ones.
    expect(users).toMatchObject({
      total: 7,
      new30d: 4,
      newPrev30d: 2,
      withHandle: 4,
      suspended: 0,
    });
    // Today: s1, the administrator and the other account (both made requests); yesterday: s2.
    expect(activity).toMatchObject({ dau: 3, dauPrev: 1, wau: 4, mau: 5 });
    expect(pages).toMatchObject({ total: 3, live: 2, trashed: 1, new30d: 1, newPrev30d: 2 });
    expect(docs).toEqual({ total: 3, bytes: 550 });
    expect(media).toMatchObject({ total: 1, bytes: 1536, bytes30d: 1536, bytesPrev30d: 0 });
    expect(body.daily).toHaveLength(90);
    expect(body.daily.at(-3)).toMatchObject({ day: day(2), signups: 1 });
    expect(body.daily.at(-4)).toMatchObject({ uploads: 1, uploadBytes: 1536 });
    // The test's own requests carry no browser user agent.
    expect(body.splits.platforms).toEqual([
      { key: "other", users: 2 },
      { key: "web", users: 2 },
      { key: "ios", users: 1 },
    ]);
    expect(body.totals.sharing).toMatchObject({
      suggestions: 2,
      suggestionsOpen: 1,
      shareLinksActive: 1,
      membershipsPending: 1,
      connections: 1,
      notifications: 2,
    });
    expect(JSON.stringify(body)).not.toMatch(/private title|secret\.png/);
  });

  it("lists users sorted by a fixed column, searched with LIKE escaped", async () => {
    const list = async (query: string) =>
      (await admin.request("GET", `/api/admin/users?${query}`)).body;
    const byPages = await list("sort=pages&dir=desc");
    expect(byPages.total).toBe(7);
    expect(byPages.pageSize).toBe(50);
    expect(
      byPages.users
        .slice(0, 2)
        .map((u: { id: string }) => u.id)
        .sort(),
    ).toEqual(["s1", "s4"]);
    const percent = await list(`q=${encodeURIComponent("%")}`);
    expect(percent.users.map((u: { email: string }) => u.email)).toEqual(["odd%name@example.com"]);
    const underscore = await list(`q=${encodeURIComponent("_")}`);
    expect(underscore.total).toBe(0);
    const byEmail = await list("sort=email&dir=asc&q=example.com");
    expect(byEmail.users[0].email).toBe("four@example.com");
    expect((await list("page=2")).users).toEqual([]);
  });

  it("refuses bad input with 400 and runs nothing from it", async () => {
    const cases = [
      "users?sort=email;DROP TABLE user",
      "users?dir=up",
      `users?q=${"a".repeat(10_000)}`,
      "users?page=0",
      "users?page=1.5",
      "funnel?window=7",
    ];
    for (const path of cases) {
      expect([path, (await admin.request("GET", `/api/admin/${path}`)).status]).toEqual([
        path,
        400,
      ]);
    }
    const patch = await admin.request("PATCH", "/api/admin/users/s1/beta", { betaTester: "yes" });
    expect(patch.status).toBe(400);
    expect(server.db.prepare(`SELECT count(*) FROM "user"`).pluck().get()).toBe(7);
    expect((await admin.request("GET", "/api/admin/users/nobody")).status).toBe(404);
  });

  it("shows one user's detail and switches beta features for them", async () => {
    const detail = (await admin.request("GET", "/api/admin/users/s2")).body;
    expect(detail).toMatchObject({
      email: "two@example.com",
      admin: false,
      betaTester: false,
      beta: false,
    });
    expect(detail.activity).toHaveLength(90);
    expect(detail.activity.at(-2)).toEqual({ day: day(1), events: 3 });
    expect(detail.media).toEqual([{ kind: "image", count: 1, bytes: 1536 }]);
    expect(detail.counts).toMatchObject({
      invitesPending: 1,
      notificationsUnread: 1,
      connections: 0,
    });

    expect((await plain.request("GET", "/api/features")).body.beta).toBe(false);
    const on = await admin.request("PATCH", `/api/admin/users/${plainId}/beta`, {
      betaTester: true,
    });
    expect(on.body).toEqual({ admin: false, betaTester: true, beta: true });
    expect((await plain.request("GET", "/api/features")).body.beta).toBe(true);
    await admin.request("PATCH", `/api/admin/users/${plainId}/beta`, { betaTester: false });
    expect((await plain.request("GET", "/api/features")).body.beta).toBe(false);
    expect((await admin.request("GET", "/api/features")).body.beta).toBe(true);
    expect((await admin.request("GET", `/api/admin/users/${adminId}`)).body).toMatchObject({
      admin: true,
      beta: true,
    });
  });

  it("counts the funnel, retention, feature use and health", async () => {
    const funnel = (await admin.request("GET", "/api/admin/funnel?window=all")).body;
    const users = Object.fromEntries(
      funnel.steps.map((s: { key: string; users: number }) => [s.key, s.users]),
    );
    // Verified: all but s3. Username: s1, s4 and the two accounts. Page: s1 and s4. Active a week
    // or more after sign-up: s4 only.
    expect(users).toEqual({
      signedUp: 7,
      verified: 6,
      handle: 4,
      page: 2,
      active7: 1,
      active30: 1,
    });
    expect(funnel.eligible7).toBe(4);
    const thirty = (await admin.request("GET", "/api/admin/funnel?window=30")).body;
    expect(thirty.steps[0].users).toBe(4);

    const retention = (await admin.request("GET", "/api/admin/retention")).body;
    expect(retention.cohorts).toHaveLength(12);
    const sizes = retention.cohorts.reduce((sum: number, c: { size: number }) => sum + c.size, 0);
    expect(sizes).toBe(6);

    const features = (await admin.request("GET", "/api/admin/features")).body;
    expect(features.features.find((f: { key: string }) => f.key === "media")).toMatchObject({
      users: 1,
    });

    const health = (await admin.request("GET", "/api/admin/health")).body;
    expect(health.database.tables.some((t: { name: string }) => t.name === "user")).toBe(true);
    expect(health.errors.total4xx).toBeGreaterThan(0);
    expect(health.growth).toHaveLength(90);
  });

  it("takes the right away at once when the administrator's row loses it", async () => {
    server.db.prepare(`UPDATE "user" SET "isAdmin" = 0 WHERE id = ?`).run(adminId);
    expect((await admin.request("GET", "/api/admin/me")).status).toBe(404);
    server.db.prepare(`UPDATE "user" SET "isAdmin" = 1 WHERE id = ?`).run(adminId);
    expect((await admin.request("GET", "/api/admin/me")).body).toEqual({ admin: true });
  });
});
