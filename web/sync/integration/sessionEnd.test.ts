// @vitest-environment node
import WebSocket from "ws";
import type * as Y from "yjs";
import { describe, expect, it } from "vitest";
import { liveUrl } from "../liveConnection";
import {
  bodyOf,
  eventually,
  INTEGRATION_TEST_MS,
  makeDevice,
  typeInto,
  type Device,
} from "./device";
import { mailedLink, postJson, signIn, signOut, signUpUser, type Account } from "./realServer";
import { setUpSignedInServer } from "./signedInServer";

const real = setUpSignedInServer();

async function liveDevice(token: string): Promise<Device> {
  const device = real.closeAfterTests(await makeDevice(real.server, token, { live: true }));
  await eventually(() => device.live!.getStatus() === "open", "the socket open");
  return device;
}

/** Opens the page on every device and waits until each has joined its room; one document per device. */
async function openEverywhere<const T extends readonly Device[]>(
  id: string,
  devices: T,
): Promise<{ [K in keyof T]: Y.Doc }> {
  const docs = (await Promise.all(devices.map((d) => d.sync.open(id)))) as {
    [K in keyof T]: Y.Doc;
  };
  await eventually(() => devices.every((d) => d.live!.roleOf(id) !== null), "every room joined");
  return docs;
}

async function freshAccount(): Promise<Account & { otherToken: string }> {
  const account = await signUpUser(real.server);
  return { ...account, otherToken: await signIn(real.server, account.email, account.password) };
}

const bearer = (token: string) => ({ authorization: `Bearer ${token}` });

describe("the end of a session on one device", { timeout: INTEGRATION_TEST_MS }, () => {
  it("closes the live socket of every device on that session at once, and they receive nothing after", async () => {
    const account = await freshAccount();
    // Two devices on one session (tabs of one browser) and one on a session of its own.
    const [a, b, other] = [
      await liveDevice(account.token),
      await liveDevice(account.token),
      await liveDevice(account.otherToken),
    ];
    const id = crypto.randomUUID();
    const [, docB, docOther] = await openEverywhere(id, [a, b, other]);

    await signOut(real.server, account.token);
    await eventually(
      () => a.authFailures() > 0 && b.authFailures() > 0,
      "both sockets closed for the ended sign-in",
    );
    typeInto(docOther, "after the sign-out");
    await eventually(() => other.sync.getStatus().pending === 0, "the edit saved live");
    expect(other.live!.getStatus()).toBe("open");
    expect(bodyOf(docB)).toBe("");
    expect(b.live!.getStatus()).toBe("closed");
  });

  it('"sign out other devices" closes their sockets and keeps this one', async () => {
    const account = await freshAccount();
    const [self, other] = [await liveDevice(account.token), await liveDevice(account.otherToken)];
    const id = crypto.randomUUID();
    const [docSelf, docOther] = await openEverywhere(id, [self, other]);

    const answer = await postJson(
      real.server,
      "/api/auth/revoke-other-sessions",
      {},
      bearer(account.token),
    );
    expect(answer.status).toBe(200);
    await eventually(() => other.authFailures() > 0, "the other device's socket closed");
    typeInto(docSelf, "still here");
    await eventually(() => self.sync.getStatus().pending === 0, "this device's edit saved live");
    expect(self.authFailures()).toBe(0);
    expect(bodyOf(docOther)).toBe("");
  });

  it("a password reset closes the sockets of every session of the account", async () => {
    const account = await freshAccount();
    const devices = [await liveDevice(account.token), await liveDevice(account.otherToken)];
    await openEverywhere(crypto.randomUUID(), devices);

    await postJson(real.server, "/api/auth/request-password-reset", {
      email: account.email,
      redirectTo: "/reset-password",
    });
    const token = mailedLink(real.server, account.email, /new Pagewell password/).searchParams.get(
      "token",
    );
    const reset = await postJson(real.server, "/api/auth/reset-password", {
      newPassword: "a brand new secret",
      token,
    });
    expect(reset.status).toBe(200);
    await eventually(() => devices.every((d) => d.authFailures() > 0), "every socket closed");
  });
});

describe("a signed-in start", { timeout: INTEGRATION_TEST_MS }, () => {
  it("gets the shared-pages list", async () => {
    const device = real.closeAfterTests(await makeDevice(real.server, real.token));
    expect(await device.transport.listShared()).toEqual({ pages: [], sections: [] });
  });
});

describe("over-deep input", { timeout: INTEGRATION_TEST_MS }, () => {
  it("is refused with 400 over HTTP and with an error frame on the live socket", async () => {
    const deep = (n: number) => "[".repeat(n) + "]".repeat(n);
    const http = await fetch(`${real.server.url}/api/auth/sign-in/email`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: `{"email":${deep(4500)},"password":"x"}`,
    });
    expect(http.status).toBe(400);

    const socket = new WebSocket(liveUrl(real.server.url));
    const frames: { t: string; code?: string }[] = [];
    socket.on("message", (data: Buffer) => frames.push(JSON.parse(data.toString())));
    await new Promise((resolve) => socket.once("open", resolve));
    socket.send(JSON.stringify({ t: "auth", token: real.token }));
    await eventually(() => frames.some((f) => f.t === "hello"), "the hello");
    socket.send(`{"t":"awareness","doc":"x","clientId":1,"state":${deep(10_000)}}`);
    socket.send(JSON.stringify({ t: "ping" }));
    await eventually(() => frames.some((f) => f.t === "pong"), "the pong after it");
    expect(frames.filter((f) => f.t === "error")).toEqual([{ t: "error", code: "too_deep" }]);
    socket.close();
  });
});
