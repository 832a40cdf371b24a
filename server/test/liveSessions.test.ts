import * as Y from "yjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import { TestClient, signedInUser, tokenFromMail } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";
import { openSignedIn, type LiveTestClient } from "./liveClient.js";
import { SyncedDoc, b64 } from "./syncClient.js";

const HOUR = 60 * 60_000;
// The server's clock runs ahead by this much; tests move it past expiries and check intervals.
let ahead = 0;
const clock = () => new Date(Date.now() + ahead);

let server: TestServer;
const sockets: LiveTestClient[] = [];
beforeAll(async () => {
  // Checks on the server's own schedule are an hour apart here, so a socket closing at once
  // can only be the accounts layer's doing.
  server = await startTestServer(
    {},
    {},
    { authDeadlineMs: 1000, idleMs: 24 * HOUR, sessionRecheckMs: HOUR },
    undefined,
    clock,
  );
});
afterAll(async () => {
  sockets.forEach((s) => s.close());
  await server.close();
});

async function open(client: TestClient) {
  const opened = await openSignedIn(server.url, client);
  sockets.push(opened.live);
  return opened;
}

async function join(live: LiveTestClient, id: string): Promise<void> {
  live.send({ t: "join", doc: id, sv: b64(Y.encodeStateVector(new Y.Doc())) });
  await live.nextOf("joined", id);
}

/**
 * A page owned by one user and open live by that owner (the watcher) and by a second user
 * (the target) who may edit it and shows a cursor there.
 */
async function sharedRoom(target: { client: TestClient; userId: string }) {
  const owner = await signedInUser(server, "desktop", "Owner");
  const id = crypto.randomUUID();
  const page = new SyncedDoc(owner.client, id);
  page.type(0, "hello");
  await page.sync();
  grantAccess(server.db, id as DocId, target.userId, "edit", Date.now());
  const watcher = await open(owner.client);
  await join(watcher.live, id);
  const targeted = await open(target.client);
  await join(targeted.live, id);
  targeted.live.send({ t: "awareness", doc: id, clientId: 1, state: { cursor: 1 } });
  await watcher.live.next(
    (f) => f.t === "awareness" && f.peers.some((p: { conn: string }) => p.conn === targeted.conn),
  );
  return { id, page, watcher, target: targeted };
}

/** A signed-in user with a second session of their own on another device. */
async function userWithTwoSessions() {
  const first = await signedInUser(server, "desktop", "Target");
  const second = new TestClient(server, "desktop");
  await second.request("POST", "/api/auth/sign-in/email", {
    email: first.email,
    password: first.password,
  });
  return { ...first, second };
}

type Target = Awaited<ReturnType<typeof userWithTwoSessions>>;

async function ok(answer: Promise<{ status: number }>): Promise<void> {
  expect((await answer).status).toBe(200);
}

// Generous limits: a missing close must fail the test, not a slow machine.
const SLOW = { timeout: 30_000 };

describe("a live socket whose session ends", SLOW, () => {
  it.each<[string, (target: Target) => Promise<void>]>([
    ["signs out", (t) => ok(t.client.request("POST", "/api/auth/sign-out"))],
    [
      "is signed out from another device",
      (t) => ok(t.second.request("POST", "/api/auth/revoke-other-sessions")),
    ],
    ["has every session revoked", (t) => ok(t.second.request("POST", "/api/auth/revoke-sessions"))],
    [
      "has its password reset",
      async (t) => {
        await ok(
          new TestClient(server).request("POST", "/api/auth/request-password-reset", {
            email: t.email,
            redirectTo: "/reset-password",
          }),
        );
        const { token } = tokenFromMail(server, t.email, /new Pagewell password/);
        await ok(
          new TestClient(server).request("POST", "/api/auth/reset-password", {
            newPassword: "a brand new secret",
            token,
          }),
        );
      },
    ],
    [
      "deletes its account",
      (t) => ok(t.client.request("POST", "/api/auth/delete-user", { password: t.password })),
    ],
  ])("is closed with 4401 at once when the user %s, and gets nothing after", async (_, end) => {
    const user = await userWithTwoSessions();
    const { id, watcher, target } = await sharedRoom(user);

    await end(user);
    expect((await target.live.waitForClose(10_000)).code).toBe(4401);
    await watcher.live.next(
      (f) =>
        f.t === "awareness" &&
        f.peers.some((p: { conn: string; state: unknown }) => p.conn === target.conn && !p.state),
    );
    const seen = target.live.frames.length;
    watcher.live.send({ t: "update", doc: id, update: b64(editOf("after the end")) });
    await watcher.live.nextOf("saved", id);
    expect(target.live.frames.slice(seen)).toEqual([]);
  });

  it("is closed, and sent nothing, when its session expires before the next frame", async () => {
    const target = await signedInUser(server, "desktop", "Target");
    server.db
      .prepare(`UPDATE "session" SET "expiresAt" = ? WHERE "userId" = ?`)
      .run(new Date(clock().getTime() + 60_000).toISOString(), target.userId);
    const room = await sharedRoom(target);

    ahead += 2 * 60_000;
    room.watcher.live.send({ t: "update", doc: room.id, update: b64(editOf("too late")) });
    await room.watcher.live.nextOf("saved", room.id);
    expect((await room.target.live.waitForClose(10_000)).code).toBe(4401);
    expect(room.target.live.frames.filter((f) => f.t === "update")).toEqual([]);
  });

  it("is checked again before any frame once its last check is stale, so presence alone cannot keep it", async () => {
    const target = await signedInUser(server, "desktop", "Target");
    const room = await sharedRoom(target);
    // Removed behind the accounts layer's back: only a fresh check can notice.
    server.db.prepare(`DELETE FROM "session" WHERE "userId" = ?`).run(target.userId);

    ahead += HOUR;
    room.target.live.send({ t: "awareness", doc: room.id, clientId: 1, state: { cursor: 9 } });
    room.target.live.send({ t: "update", doc: room.id, update: b64(editOf("ghost")) });
    expect((await room.target.live.waitForClose(10_000)).code).toBe(4401);

    // Frames the server handles in order: anything fanned out from the target came before this.
    room.watcher.live.send({ t: "ping" });
    await room.watcher.live.nextOf("pong");
    const cursors = room.watcher.live.frames
      .filter((f) => f.t === "awareness")
      .flatMap((f) => f.peers.map((p: { state: unknown }) => p.state));
    expect(cursors).not.toContainEqual({ cursor: 9 });
    await room.page.sync();
    expect(room.page.text).toBe("hello");
  });
});

describe("the server's own schedule", SLOW, () => {
  it("closes a silent socket whose session vanished, and keeps the others", async () => {
    const quick = await startTestServer({}, {}, { sessionRecheckMs: 50 });
    try {
      const gone = await signedInUser(quick, "desktop");
      const kept = await signedInUser(quick, "desktop");
      const silent = await openSignedIn(quick.url, gone.client);
      const alive = await openSignedIn(quick.url, kept.client);
      quick.db.prepare(`DELETE FROM "session" WHERE "userId" = ?`).run(gone.userId);
      expect((await silent.live.waitForClose(10_000)).code).toBe(4401);
      alive.live.send({ t: "ping" });
      await alive.live.nextOf("pong");
      alive.live.close();
    } finally {
      await quick.close();
    }
  });
});

/** An edit by a fresh editor, as bytes the server can integrate into any page. */
function editOf(text: string): Uint8Array {
  const doc = new Y.Doc();
  doc.getText("t").insert(0, text);
  return Y.encodeStateAsUpdate(doc);
}
