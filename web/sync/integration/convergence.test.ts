// @vitest-environment node
import { describe, expect, it } from "vitest";
import { bodyOf, eventually, INTEGRATION_TEST_MS, makeDevice, typeInto } from "./device";
import { signOut, signUpUser } from "./realServer";
import { setUpSignedInServer } from "./signedInServer";

const real = setUpSignedInServer();
const device = real.device;

describe("two devices against the real server", { timeout: INTEGRATION_TEST_MS }, () => {
  it("converge through HTTP only", async () => {
    const [a, b] = [await device(), await device()];
    const id = crypto.randomUUID();
    const docA = await a.sync.open(id);
    typeInto(docA, "from A");
    await eventually(() => a.sync.getStatus().pending === 0, "A's push");
    await b.sync.syncAll();
    const docB = await b.sync.open(id);
    expect(bodyOf(docB)).toBe("from A");
    typeInto(docB, ", then B");
    await eventually(() => b.sync.getStatus().pending === 0, "B's push");
    await a.sync.syncAll();
    expect(bodyOf(docA)).toBe("from A, then B");
  });

  it("converge through the live socket, and a saved confirmation clears dirty without HTTP", async () => {
    const [a, b] = [await device({ live: true }), await device({ live: true })];
    await eventually(
      () => a.live!.getStatus() === "open" && b.live!.getStatus() === "open",
      "both sockets open",
    );
    const id = crypto.randomUUID();
    const docA = await a.sync.open(id);
    const docB = await b.sync.open(id);
    await eventually(
      () => a.live!.roleOf(id) === "owner" && b.live!.roleOf(id) === "owner",
      "both rooms joined",
    );
    const httpBefore = a.httpSyncs();
    typeInto(docA, "live words");
    await eventually(() => bodyOf(docB) === "live words", "B seeing A's edit");
    await eventually(() => a.sync.getStatus().pending === 0, "A clean by the saved confirmation");
    expect(a.httpSyncs()).toBe(httpBefore);
    typeInto(docB, "!");
    await eventually(() => bodyOf(docA) === "live words!", "A seeing B's edit");
  });

  it("converge when one device is live and the other uses HTTP", async () => {
    const [a, b] = [await device({ live: true }), await device()];
    await eventually(() => a.live!.getStatus() === "open", "A's socket open");
    const id = crypto.randomUUID();
    const docA = await a.sync.open(id);
    await eventually(() => a.live!.roleOf(id) === "owner", "A joined");
    typeInto(docA, "live ");
    await eventually(() => a.sync.getStatus().pending === 0, "A confirmed");
    await b.sync.syncAll();
    const docB = await b.sync.open(id);
    typeInto(docB, "http");
    await eventually(() => bodyOf(docA) === "live http", "A seeing B's HTTP edit over the socket");
  });

  it("merge offline edits of both devices after they reconnect", async () => {
    const [a, b] = [await device(), await device()];
    const id = crypto.randomUUID();
    const docA = await a.sync.open(id);
    typeInto(docA, "base");
    await eventually(() => a.sync.getStatus().pending === 0, "A's push");
    await b.sync.syncAll();
    const docB = await b.sync.open(id);
    a.sync.setOnline(false);
    b.sync.setOnline(false);
    typeInto(docA, " A");
    typeInto(docB, " B");
    await new Promise((r) => setTimeout(r, 300));
    expect(a.store.record(id)?.dirty).toBe(true);
    a.sync.setOnline(true);
    b.sync.setOnline(true);
    await eventually(
      () => a.sync.getStatus().pending === 0 && b.sync.getStatus().pending === 0,
      "both pushed",
    );
    await a.sync.syncAll();
    await b.sync.syncAll();
    expect(bodyOf(docA)).toBe(bodyOf(docB));
    expect(bodyOf(docA)).toMatch(/^base( A B| B A)$/);
  });

  it("a purge removes the document on the server and for the other device", async () => {
    const [a, b] = [await device(), await device()];
    const id = crypto.randomUUID();
    typeInto(await a.sync.open(id), "doomed");
    await eventually(() => a.sync.getStatus().pending === 0, "A's push");
    await b.sync.syncAll();
    expect(bodyOf(await b.sync.open(id))).toBe("doomed");
    await a.sync.purge([id]);
    expect(a.store.has(id)).toBe(false);
    await eventually(
      async () => String(await a.store.getMeta("purge-queue")) === "[]",
      "the server delete",
    );
    expect(await b.sync.fetchDoc(id)).toBe("not_found");
    expect(b.sync.docSyncState(id).kind).toBe("rejected");
  });
});

describe("an expired sign-in", { timeout: INTEGRATION_TEST_MS }, () => {
  it("is reported as Signed out on the next push", async () => {
    const other = await signUpUser(real.server);
    const d = await makeDevice(real.server, other.token);
    real.closeAfterTests(d);
    await signOut(real.server, other.token);
    typeInto(await d.sync.open(crypto.randomUUID()), "late");
    await eventually(() => d.sync.getStatus().authExpired, "the auth failure");
    expect(d.sync.getStatus().error).toBe("Signed out");
    expect(d.sync.getStatus().pending).toBe(1);
  });
});
