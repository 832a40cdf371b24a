import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { hashSessionToken } from "../src/auth/hashedSessionTokens.js";
import { TestClient, signedInUser, tokenFromMail } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer({}, { PAGEWELL_ADMIN_EMAIL: "Boss@Example.com" });
});
afterAll(async () => {
  await server.close();
});

const password = "correct horse battery";

describe("sign-up, verification and sign-in through the mail outbox", () => {
  it("refuses sign-in until the mailed link is opened, and the link works once", async () => {
    const client = new TestClient(server, "desktop");
    const email = "Grace@Example.com";
    const up = await client.request("POST", "/api/auth/sign-up/email", {
      email,
      password,
      name: "Grace",
      handle: "@Grace",
      callbackURL: "/verify-email?app=1",
    });
    expect(up.status).toBe(200);

    const early = await client.request("POST", "/api/auth/sign-in/email", { email, password });
    expect(early.status).toBe(403);
    expect(early.body.code).toBe("EMAIL_NOT_VERIFIED");

    const { token, link } = tokenFromMail(server, "grace@example.com", /Verify/);
    expect(link.origin).toBe(server.url);
    expect(link.pathname).toBe("/verify-email");
    expect(link.searchParams.get("app")).toBe("1");
    const middle = JSON.parse(Buffer.from(token.split(".")[1]!, "base64url").toString("utf8"));
    expect(middle.email).toBe("grace@example.com");

    const verify = `/api/auth/verify-email?token=${encodeURIComponent(token)}`;
    expect((await client.request("GET", verify)).status).toBe(200);
    const again = await client.request("GET", verify);
    expect(again.status).toBe(401);
    expect(again.body.code).toBe("INVALID_TOKEN");

    client.token = null;
    const signIn = await client.request("POST", "/api/auth/sign-in/email", { email, password });
    expect(signIn.status).toBe(200);
    expect(signIn.headers.get("set-auth-token")).toBeTruthy();
    expect(signIn.body.token).toBeUndefined();
    const session = await client.request("GET", "/api/auth/get-session");
    expect(session.body.session.token).toBeUndefined();
    expect(session.body.user).toMatchObject({
      email: "grace@example.com",
      name: "Grace",
      handle: "grace",
    });
    expect(session.body.session.id).toEqual(expect.any(String));
  });

  it("mails links only to the server's own web pages", async () => {
    const client = new TestClient(server);
    await client.request("POST", "/api/auth/sign-up/email", {
      email: "mallory@example.com",
      password,
      name: "Mallory",
      callbackURL: "/verify-email",
    });
    await client.request("POST", "/api/auth/send-verification-email", {
      email: "mallory@example.com",
      callbackURL: "https://evil.example/steal",
    });
    const { link } = tokenFromMail(server, "mallory@example.com", /Verify/);
    expect(link.origin).toBe(server.url);
  });

  it.each([
    ["ab", "USERNAME_INVALID", "Use at least 3 characters."],
    ["Ann_a", "USERNAME_INVALID", "Use only letters a–z, numbers and hyphens."],
    ["-ann", "USERNAME_INVALID", "A username cannot start or end with a hyphen."],
    ["admin", "USERNAME_RESERVED", "That username is reserved."],
    ["grace", "USERNAME_TAKEN", "That username is taken."],
  ])("refuses the username %s with %s", async (handle, code, message) => {
    const answer = await new TestClient(server).request("POST", "/api/auth/sign-up/email", {
      email: `someone-${handle}@example.com`,
      password,
      name: "Someone",
      handle,
    });
    expect(answer.status).toBeGreaterThanOrEqual(400);
    expect(answer.body).toMatchObject({ code, message });
  });

  it("answers the username check signed out, with the client's reasons", async () => {
    const anon = new TestClient(server);
    expect((await anon.request("GET", "/api/handles/check?handle=fresh-name")).body).toEqual({
      available: true,
    });
    expect((await anon.request("GET", "/api/handles/check?handle=grace")).body).toMatchObject({
      available: false,
      reason: "taken",
    });
    expect((await anon.request("GET", "/api/handles/check?handle=www")).body).toMatchObject({
      available: false,
      reason: "reserved",
    });
  });

  it("makes the configured address the first administrator", async () => {
    const { userId } = await signedInUser(server);
    const boss = new TestClient(server);
    await boss.request("POST", "/api/auth/sign-up/email", {
      email: "boss@example.com",
      password,
      name: "Boss",
    });
    const rows = server.db
      .prepare(`SELECT email, isAdmin FROM "user" WHERE email = 'boss@example.com' OR id = ?`)
      .all(userId);
    expect(rows).toEqual(
      expect.arrayContaining([
        { email: "boss@example.com", isAdmin: 1 },
        expect.objectContaining({ isAdmin: 0 }),
      ]),
    );
  });
});

describe("sessions", () => {
  it("stores only hashes of tokens and lists sessions by opaque handles that revoke them", async () => {
    const { client, email } = await signedInUser(server, "desktop");
    const other = new TestClient(server, "desktop");
    await other.request("POST", "/api/auth/sign-in/email", { email, password });
    const plain = other.token!.split(".")[0]!;
    const stored = server.db.prepare(`SELECT token FROM "session"`).all() as { token: string }[];
    expect(stored.map((r) => r.token)).not.toContain(plain);
    expect(stored.map((r) => r.token)).toContain(hashSessionToken(plain));

    const list = await client.request("GET", "/api/auth/list-sessions");
    expect(list.status).toBe(200);
    const tokens = (list.body as { token: string }[]).map((s) => s.token);
    expect(tokens.some((t) => other.token!.includes(t) || t === plain)).toBe(false);

    const own = (await other.request("GET", "/api/auth/get-session")).body.session.id;
    const handle = (list.body as { id: string; token: string }[]).find((s) => s.id === own)!.token;
    expect(
      (await client.request("POST", "/api/auth/revoke-session", { token: handle })).status,
    ).toBe(200);
    expect((await other.request("GET", "/api/auth/get-session")).body).toBeNull();
    expect((await client.request("GET", "/api/auth/get-session")).body.user.email).toBe(email);
  });

  it("revoking the other sessions keeps the current one", async () => {
    const { client, email } = await signedInUser(server);
    const other = new TestClient(server);
    await other.request("POST", "/api/auth/sign-in/email", { email, password });
    expect((await client.request("POST", "/api/auth/revoke-other-sessions")).status).toBe(200);
    expect((await other.request("GET", "/api/auth/get-session")).body).toBeNull();
    expect((await client.request("GET", "/api/auth/get-session")).body.user.email).toBe(email);
  });

  it("refuses an expired session on API calls", async () => {
    const { client, userId } = await signedInUser(server);
    expect((await client.request("GET", "/api/features")).status).toBe(200);
    server.db
      .prepare(`UPDATE "session" SET "expiresAt" = ? WHERE "userId" = ?`)
      .run(new Date(Date.now() - 1000).toISOString(), userId);
    expect((await client.request("GET", "/api/features")).status).toBe(401);
  });

  it("refuses a bearer token that was not signed by this server", async () => {
    const { client } = await signedInUser(server, "desktop");
    const forged = new TestClient(server, "desktop");
    forged.token = client.token!.split(".")[0]!;
    expect((await forged.request("GET", "/api/auth/get-session")).body).toBeNull();
    expect((await forged.request("GET", "/api/features")).status).toBe(401);
  });
});

describe("password reset", () => {
  it("signs out every session, works once, and answers alike for unknown addresses", async () => {
    const { client, email } = await signedInUser(server);
    const unknown = await new TestClient(server).request(
      "POST",
      "/api/auth/request-password-reset",
      {
        email: "nobody@example.com",
        redirectTo: "/reset-password",
      },
    );
    const known = await new TestClient(server).request("POST", "/api/auth/request-password-reset", {
      email,
      redirectTo: "/reset-password",
    });
    expect([unknown.status, unknown.body]).toEqual([known.status, known.body]);

    const { token, link } = tokenFromMail(server, email, /new Pagewell password/);
    expect(link.pathname).toBe("/reset-password");
    const reset = { newPassword: "a brand new secret", token };
    expect(
      (await new TestClient(server).request("POST", "/api/auth/reset-password", reset)).status,
    ).toBe(200);
    expect((await client.request("GET", "/api/auth/get-session")).body).toBeNull();
    const reused = await new TestClient(server).request("POST", "/api/auth/reset-password", reset);
    expect(reused.body.code).toBe("INVALID_TOKEN");
    const signIn = await new TestClient(server).request("POST", "/api/auth/sign-in/email", {
      email,
      password: "a brand new secret",
    });
    expect(signIn.status).toBe(200);
  });
});

describe("account changes", () => {
  it("changes the e-mail only after the old address approves and the new one verifies", async () => {
    const { client, email } = await signedInUser(server);
    const newEmail = `new-${email}`;
    const asked = await client.request("POST", "/api/auth/change-email", {
      newEmail,
      callbackURL: "/verify-email",
    });
    expect(asked.status).toBe(200);
    const approval = tokenFromMail(server, email, /Approve/);
    const approve = await client.request("GET", `/api/auth/verify-email?token=${approval.token}`);
    expect(approve.status).toBe(200);
    expect((await client.request("GET", "/api/auth/get-session")).body.user.email).toBe(email);
    const confirm = tokenFromMail(server, newEmail, /Confirm your new email/);
    const payload = JSON.parse(
      Buffer.from(confirm.token.split(".")[1]!, "base64url").toString("utf8"),
    );
    expect(payload).toMatchObject({ updateTo: newEmail, requestType: "change-email-verification" });
    await client.request("GET", `/api/auth/verify-email?token=${confirm.token}`);
    expect((await client.request("GET", "/api/auth/get-session")).body.user.email).toBe(newEmail);
  });

  it("deletes an account with its password, or asks for a fresh sign-in without one", async () => {
    const { client, userId, password: pw } = await signedInUser(server);
    const page = "0b6c1a84-3d2e-4f9a-8c7b-5e4d3c2b1a09";
    await client.request("POST", `/api/sync/${page}`, { update: "AAA=", stateVector: "AA==" });
    server.db
      .prepare(`UPDATE "session" SET "createdAt" = ? WHERE "userId" = ?`)
      .run(new Date(Date.now() - 11 * 60_000).toISOString(), userId);

    const stale = await client.request("POST", "/api/auth/delete-user", {});
    expect(stale.body.code).toBe("REAUTH_REQUIRED");
    const wrong = await client.request("POST", "/api/auth/delete-user", {
      password: "not my password",
    });
    expect(wrong.body.code).toBe("INVALID_PASSWORD");
    expect((await client.request("POST", "/api/auth/delete-user", { password: pw })).status).toBe(
      200,
    );
    expect(server.db.prepare(`SELECT 1 FROM "user" WHERE id = ?`).get(userId)).toBeUndefined();
    expect(server.db.prepare("SELECT 1 FROM tombstones WHERE id = ?").get(page)).toBeDefined();
  });

  it("lets update-user rename but not set the username", async () => {
    const { client } = await signedInUser(server);
    expect(
      (await client.request("POST", "/api/auth/update-user", { name: "New Name" })).status,
    ).toBe(200);
    const sneaky = await client.request("POST", "/api/auth/update-user", { handle: "sneaky" });
    expect(sneaky.status).toBe(400);
    expect((await client.request("GET", "/api/auth/get-session")).body.user).toMatchObject({
      name: "New Name",
    });
    const accounts = await client.request("GET", "/api/auth/list-accounts");
    expect(accounts.body.map((a: { providerId: string }) => a.providerId)).toEqual(["credential"]);
  });
});

describe("features", () => {
  it("answers 401 signed out, nothing for ordinary users and every beta key for beta testers", async () => {
    expect((await new TestClient(server).request("GET", "/api/features")).status).toBe(401);
    const { client, userId } = await signedInUser(server);
    expect((await client.request("GET", "/api/features")).body).toMatchObject({
      enabled: [],
      beta: false,
    });
    server.db.prepare(`UPDATE "user" SET "betaTester" = 1 WHERE id = ?`).run(userId);
    const beta = await client.request("GET", "/api/features");
    expect(beta.body.beta).toBe(true);
    expect(beta.body.enabled).toContain("dailyNote");
  });

  it("makes beta testers of the accounts the setting names, or of everyone", async () => {
    const testers = new Set<string>();
    const listed = await startTestServer({ betaTesters: testers });
    const everyone = await startTestServer({ betaTesters: "all" });
    try {
      const named = await signedInUser(listed);
      const other = await signedInUser(listed);
      testers.add(named.email.toLowerCase());
      expect((await named.client.request("GET", "/api/features")).body.beta).toBe(true);
      expect((await other.client.request("GET", "/api/features")).body).toEqual({
        enabled: [],
        beta: false,
        betaOnly: [],
      });
      const anyone = await signedInUser(everyone);
      expect((await anyone.client.request("GET", "/api/features")).body.enabled).toHaveLength(8);
    } finally {
      await listed.close();
      await everyone.close();
    }
  });
});

describe("rate limits", () => {
  it("answers 429 once sign-in attempts from one address pass the limit", async () => {
    const limited = await startTestServer({ authRateLimit: { windowSeconds: 60, max: 3 } });
    try {
      const client = new TestClient(limited);
      const statuses: number[] = [];
      for (let i = 0; i < 5; i++) {
        const answer = await client.request("POST", "/api/auth/sign-in/email", {
          email: "x@example.com",
          password,
        });
        statuses.push(answer.status);
      }
      expect(statuses).toEqual([401, 401, 401, 429, 429]);
      expect(statuses.at(-1)).toBe(429);
    } finally {
      await limited.close();
    }
  });
});
