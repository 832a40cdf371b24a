// @vitest-environment node
import net from "node:net";
import { describe, expect, it } from "vitest";
import { bodyOf, eventually, INTEGRATION_TEST_MS, makeDevice, typeInto } from "./device";
import { setUpSignedInServer } from "./signedInServer";

const real = setUpSignedInServer();
const device = real.device;

describe("faults", { timeout: INTEGRATION_TEST_MS }, () => {
  it("loses nothing when the server is killed mid-run and resumes after its restart", async () => {
    const a = await device();
    const id = crypto.randomUUID();
    const doc = await a.sync.open(id);
    typeInto(doc, "before ");
    await eventually(() => a.sync.getStatus().pending === 0, "the first push");
    typeInto(doc, "during");
    await real.server.kill();
    await eventually(() => a.sync.getStatus().error === "Offline", "the network failure");
    expect(a.sync.docSyncState(id).kind).toMatch(/backoff|inFlight/);
    expect(a.store.record(id)?.dirty).toBe(true);
    await real.server.restart();
    await eventually(() => a.sync.getStatus().pending === 0, "the push after the restart");
    const b = await device();
    await b.sync.syncAll();
    expect(bodyOf(await b.sync.open(id))).toBe("before during");
  });

  it("keeps a live edit the server confirmed as saved when it is killed right after", async () => {
    const a = await device({ live: true });
    await eventually(() => a.live!.getStatus() === "open", "the socket open");
    const id = crypto.randomUUID();
    const doc = await a.sync.open(id);
    await eventually(() => a.live!.roleOf(id) !== null, "the room joined");
    await a.sync.whenPulled(5000);
    const syncs = a.httpSyncs();
    typeInto(doc, "confirmed over the socket");
    // A live-joined page holds its HTTP push back, so only the server's "saved" makes it clean.
    await eventually(() => a.sync.getStatus().pending === 0, "the saved confirmation");
    expect(a.httpSyncs()).toBe(syncs);
    await real.server.kill();
    await real.server.restart();
    const b = await device();
    await b.sync.syncAll();
    expect(bodyOf(await b.sync.open(id))).toBe("confirmed over the socket");
  });

  it("reconnects a dropped socket with back-off and rejoins its rooms", async () => {
    const [a, b] = [await device({ live: true }), await device({ live: true })];
    await eventually(
      () => a.live!.getStatus() === "open" && b.live!.getStatus() === "open",
      "both sockets open",
    );
    const id = crypto.randomUUID();
    const docA = await a.sync.open(id);
    const docB = await b.sync.open(id);
    await eventually(
      () => a.live!.roleOf(id) !== null && b.live!.roleOf(id) !== null,
      "both rooms joined",
    );
    await real.server.kill();
    await eventually(() => a.live!.getStatus() === "closed", "the drop");
    expect(a.live!.roleOf(id)).toBeNull();
    await real.server.restart();
    await eventually(
      () => a.live!.roleOf(id) !== null && b.live!.roleOf(id) !== null,
      "rooms rejoined",
      10_000,
    );
    typeInto(docA, "after the drop");
    await eventually(
      () => bodyOf(docB) === "after the drop",
      "B seeing the edit over the new socket",
    );
  });

  it("treats a server that never answers as offline after the deadline and keeps the edit", async () => {
    const silent = net.createServer(() => {});
    await new Promise<void>((r) => silent.listen(0, "127.0.0.1", r));
    const { port } = silent.address() as net.AddressInfo;
    try {
      const d = await makeDevice({ url: `http://127.0.0.1:${port}` }, real.token, {
        timeoutMs: 100,
      });
      real.closeAfterTests(d);
      const id = crypto.randomUUID();
      typeInto(await d.sync.open(id), "waiting");
      await eventually(() => d.sync.docSyncState(id).kind === "backoff", "the timed-out push");
      expect(d.sync.getStatus().error).toBe("Offline");
      // The deadline of a sync grows by the time its body takes on a slow link: here 1 ms.
      expect(d.logs.some((l) => l.includes("Timed out after 101 ms"))).toBe(true);
      expect(d.store.record(id)?.dirty).toBe(true);
    } finally {
      silent.close();
    }
  });
});
