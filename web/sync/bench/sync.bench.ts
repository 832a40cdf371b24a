import { afterAll, beforeAll, it } from "vitest";
import * as Y from "yjs";
import { forEachBounded } from "../boundedParallel";
import { HttpTransport } from "../httpTransport";
import { eventually, makeDevice, typeInto, type Device } from "../integration/device";
import { PULL_PARALLEL } from "../changeFeedPull";
import { signUpUser, startRealServer, type RealServer } from "../integration/realServer";

const EDITS = 200;
const DOCS = 1000;

let server: RealServer;
let token: string;
const devices: Device[] = [];

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
}

beforeAll(async () => {
  server = await startRealServer();
  ({ token } = await signUpUser(server));
});

afterAll(async () => {
  await Promise.all(devices.map((d) => d.close()));
  await server?.stop();
});

it("edit-to-remote latency over the live socket", async () => {
  const a = await makeDevice(server, token, { live: true });
  const b = await makeDevice(server, token, { live: true });
  devices.push(a, b);
  await eventually(
    () => a.live!.getStatus() === "open" && b.live!.getStatus() === "open",
    "sockets open",
  );
  const id = crypto.randomUUID();
  const docA = await a.sync.open(id);
  const docB = await b.sync.open(id);
  await eventually(
    () => a.live!.roleOf(id) !== null && b.live!.roleOf(id) !== null,
    "rooms joined",
  );
  const latencies: number[] = [];
  for (let i = 0; i < EDITS; i++) {
    const seen = new Promise<void>((resolve) => {
      const check = () => {
        if (docB.getText("body").length === i + 1) {
          docB.off("update", check);
          resolve();
        }
      };
      docB.on("update", check);
    });
    const start = performance.now();
    typeInto(docA, "x");
    await seen;
    latencies.push(performance.now() - start);
  }
  latencies.sort((x, y) => x - y);
  console.log(
    `live edit -> remote (${EDITS} edits): median ${percentile(latencies, 50).toFixed(2)} ms, ` +
      `p99 ${percentile(latencies, 99).toFixed(2)} ms`,
  );
});

it("full sync of 1,000 documents", async () => {
  const a = await makeDevice(server, token);
  devices.push(a);
  const ids = Array.from({ length: DOCS }, () => crypto.randomUUID());
  const uploadStart = performance.now();
  for (const id of ids) {
    const doc: Y.Doc = await a.sync.open(id);
    typeInto(doc, `page ${id}`);
    await a.sync.syncDoc(id);
    await a.sync.release(id);
  }
  await eventually(() => a.sync.getStatus().pending === 0, "all uploaded", 60_000);
  console.log(
    `first upload of ${DOCS} documents: ${((performance.now() - uploadStart) / 1000).toFixed(2)} s`,
  );

  const b = await makeDevice(server, token);
  devices.push(b);
  let requests = b.requests();
  const cpu = process.cpuUsage();
  let start = performance.now();
  await b.sync.syncAll();
  const used = process.cpuUsage(cpu);
  const pulled = (performance.now() - start) / 1000;
  // Beside it, on the same warm server and after the pull: the floor, the same documents asked
  // for straight through the transport in batches as the pull asks, with nothing decoded or
  // stored; and the peer, the same documents asked for one request each, as a pull without the
  // batched fetch does.
  const bare = new HttpTransport({
    baseUrl: server.url,
    headers: () => ({ authorization: `Bearer ${token}` }),
  });
  const empty = new Y.Doc();
  const emptyVector = Y.encodeStateVector(empty);
  start = performance.now();
  for (let rest = ids; rest.length > 0;) {
    const batch = await bare.fetchMany(rest.map((id) => ({ id, stateVector: emptyVector })));
    rest = rest.slice(batch!.docs.length);
  }
  const floor = (performance.now() - start) / 1000;
  start = performance.now();
  await forEachBounded(ids, PULL_PARALLEL, async (id) => {
    await bare.sync(id, { update: Y.encodeStateAsUpdate(empty), stateVector: emptyVector });
  });
  const oneByOne = (performance.now() - start) / 1000;

  console.log(
    `new device fetching ${DOCS} documents: ${b.requests() - requests} requests, ` +
      `${pulled.toFixed(2)} s (this process's CPU ` +
      `${((used.user + used.system) / 1e6).toFixed(2)} s); floor: the same batched requests ` +
      `alone ${floor.toFixed(2)} s (pull/floor ${(pulled / floor).toFixed(1)}x); peer: one ` +
      `request per document alone ${oneByOne.toFixed(2)} s (pull/peer ` +
      `${(pulled / oneByOne).toFixed(2)}x) (aim < 1 s)`,
  );

  requests = b.requests();
  const syncs = b.httpSyncs();
  start = performance.now();
  await b.sync.syncAll();
  console.log(
    `clean full sync of ${DOCS} documents: ${b.requests() - requests} requests ` +
      `(${b.httpSyncs() - syncs} carrying document bodies), ${((performance.now() - start) / 1000).toFixed(3)} s`,
  );
});
