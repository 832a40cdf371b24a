// Sync load on loopback: many clients pushing small edits over HTTP and over the live socket.
// Prints throughput, latency percentiles and the server's memory; asserts nothing.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Worker, isMainThread, parentPort, workerData } from "node:worker_threads";
import WebSocket from "ws";
import * as Y from "yjs";

const ROOT = fileURLToPath(new URL("../..", import.meta.url));
const SECONDS = Number(process.env.BENCH_SECONDS ?? 30);
const CLIENTS = Number(process.env.BENCH_CLIENTS ?? 50);
const DOCUMENTS = Number(process.env.BENCH_DOCUMENTS ?? 1000);
const REST_MS = 10_000;
const WORKERS = Number(process.env.BENCH_WORKERS ?? 4);

const b64 = (bytes) => Buffer.from(bytes).toString("base64");
const bytes = (text) => new Uint8Array(Buffer.from(text, "base64"));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function rssMiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  return (kb / 1024).toFixed(1);
}

function percentile(sorted, p) {
  if (sorted.length === 0) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function startServer() {
  const port = await freePort();
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-bench-"));
  const child = spawn(
    process.execPath,
    [
      ...(process.env.BENCH_NODE_ARGS ?? "").split(" ").filter(Boolean),
      path.join(ROOT, "server/dist/server.mjs"),
    ],
    {
      env: {
        ...process.env,
        PAGEWELL_PORT: String(port),
        PAGEWELL_HOST: "127.0.0.1",
        PAGEWELL_DATA_DIR: dataDir,
        PAGEWELL_LOG_LEVEL: "warn",
        PAGEWELL_AUTH_RATE_MAX: "100000",
      },
      stdio: ["ignore", "inherit", "inherit"],
    },
  );
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 150; i++) {
    try {
      if ((await fetch(`${url}/api/app-config`)).ok) return { url, dataDir, child };
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  child.kill("SIGKILL");
  throw new Error("server did not start");
}

async function call(url, method, pathname, body, token) {
  const response = await fetch(url + pathname, {
    method,
    headers: {
      "content-type": "application/json",
      origin: url,
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { response, body: await response.json().catch(() => null) };
}

function verificationToken(dataDir, email) {
  const dir = path.join(dataDir, "outbox");
  for (const name of fs.readdirSync(dir)) {
    const mail = JSON.parse(fs.readFileSync(path.join(dir, name), "utf8"));
    if (mail.to === email)
      return new URL(/https?:\/\/\S+/.exec(mail.text)[0]).searchParams.get("token");
  }
  throw new Error(`no mail for ${email}`);
}

async function makeUser(server, i) {
  const email = `bench${i}@example.com`;
  const password = "bench password 123";
  const up = await call(server.url, "POST", "/api/auth/sign-up/email", {
    email,
    password,
    name: `Bench ${i}`,
  });
  if (!up.response.ok)
    throw new Error(`sign-up answered ${up.response.status}: ${JSON.stringify(up.body)}`);
  const token = verificationToken(server.dataDir, email);
  await call(server.url, "GET", `/api/auth/verify-email?token=${encodeURIComponent(token)}`);
  const { response } = await call(server.url, "POST", "/api/auth/sign-in/email", {
    email,
    password,
  });
  return response.headers.get("set-auth-token");
}

class Copy {
  constructor(id) {
    this.id = id;
    this.doc = new Y.Doc();
    this.serverStateVector = null;
  }
  edit() {
    const text = this.doc.getText("t");
    text.insert(Math.floor(Math.random() * (text.length + 1)), "x");
  }
}

async function httpPush(server, token, copy) {
  const update = copy.serverStateVector
    ? Y.encodeStateAsUpdate(copy.doc, copy.serverStateVector)
    : Y.encodeStateAsUpdate(copy.doc);
  const { response, body } = await call(
    server.url,
    "POST",
    `/api/sync/${copy.id}`,
    { update: b64(update), stateVector: b64(Y.encodeStateVector(copy.doc)) },
    token,
  );
  if (response.status !== 200) throw new Error(`sync answered ${response.status}`);
  Y.applyUpdate(copy.doc, bytes(body.update), "remote");
  copy.serverStateVector = bytes(body.stateVector);
}

function openLive(server, token, copies) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(server.url.replace("http", "ws") + "/api/live");
    const waiting = new Map();
    let joined = 0;
    ws.on("open", () => ws.send(JSON.stringify({ t: "auth", token })));
    ws.on("error", reject);
    ws.on("message", (data) => {
      const frame = JSON.parse(data.toString());
      if (frame.t === "hello") {
        for (const copy of copies) {
          ws.send(
            JSON.stringify({ t: "join", doc: copy.id, sv: b64(Y.encodeStateVector(copy.doc)) }),
          );
        }
      } else if (frame.t === "joined") {
        joined += 1;
        if (joined === copies.length) resolve({ ws, waiting });
      } else if (frame.t === "saved") {
        waiting.get(frame.doc)?.();
        waiting.delete(frame.doc);
      }
    });
  });
}

async function livePush(live, copy) {
  const before = Y.encodeStateVector(copy.doc);
  copy.edit();
  const update = Y.encodeStateAsUpdate(copy.doc, before);
  const saved = new Promise((resolve) => live.waiting.set(copy.id, resolve));
  live.ws.send(JSON.stringify({ t: "update", doc: copy.id, update: b64(update) }));
  await saved;
}

async function runClients({ url, tokens, perClient, firstIndex }) {
  const server = { url };
  const copies = tokens.map(() =>
    Array.from({ length: perClient }, () => new Copy(crypto.randomUUID())),
  );
  await Promise.all(
    copies.map(async (own, i) => {
      for (const copy of own) {
        copy.edit();
        await httpPush(server, tokens[i], copy);
      }
    }),
  );
  parentPort.postMessage({ ready: true });
  const deadline = await new Promise((resolve) =>
    parentPort.once("message", (m) => resolve(m.deadline)),
  );
  const latencies = { http: [], live: [] };
  await Promise.all(
    tokens.map(async (token, i) => {
      const own = copies[i];
      const overLive = (firstIndex + i) % 2 === 1;
      const live = overLive ? await openLive(server, token, own) : null;
      while (Date.now() < deadline) {
        const copy = own[Math.floor(Math.random() * own.length)];
        const started = performance.now();
        if (live) await livePush(live, copy);
        else {
          copy.edit();
          await httpPush(server, token, copy);
        }
        latencies[overLive ? "live" : "http"].push(performance.now() - started);
      }
      live?.ws.close(1000, "bye");
    }),
  );
  parentPort.postMessage({ latencies });
}

async function main() {
  const server = await startServer();
  try {
    const tokens = [];
    for (let i = 0; i < CLIENTS; i += 10) {
      const batch = Array.from({ length: Math.min(10, CLIENTS - i) }, (_, k) =>
        makeUser(server, i + k),
      );
      tokens.push(...(await Promise.all(batch)));
    }
    const perClient = Math.ceil(DOCUMENTS / CLIENTS);
    // Clients run in worker threads, so the load generator does not become the bottleneck.
    const workerCount = Math.min(WORKERS, CLIENTS);
    const workers = [];
    for (let w = 0; w < workerCount; w++) {
      const from = Math.floor((w * CLIENTS) / workerCount);
      const to = Math.floor(((w + 1) * CLIENTS) / workerCount);
      const workerData = {
        url: server.url,
        tokens: tokens.slice(from, to),
        perClient,
        seconds: SECONDS,
        firstIndex: from,
      };
      workers.push(new Worker(new URL(import.meta.url), { workerData }));
    }
    const nextMessage = (worker) =>
      new Promise((resolve, reject) => {
        worker.once("message", resolve);
        worker.once("error", reject);
      });
    await Promise.all(workers.map(nextMessage));
    const rssBefore = rssMiB(server.child.pid);
    const deadline = Date.now() + SECONDS * 1000;
    const results = workers.map(nextMessage);
    workers.forEach((worker) => worker.postMessage({ deadline }));
    const latencies = { http: [], live: [] };
    for (const result of await Promise.all(results)) {
      latencies.http.push(...result.latencies.http);
      latencies.live.push(...result.latencies.live);
    }
    await Promise.all(workers.map((worker) => worker.terminate()));
    const rssAfter = rssMiB(server.child.pid);
    await sleep(REST_MS);
    const rssRested = rssMiB(server.child.pid);

    console.log(
      `server sync load: ${CLIENTS} clients, ${perClient * CLIENTS} documents, ${SECONDS} s on loopback`,
    );
    for (const [name, list] of Object.entries(latencies)) {
      const sorted = [...list].sort((a, b) => a - b);
      console.log(
        `  ${name.padEnd(4)} ${String(list.length).padStart(7)} pushes  ${(list.length / SECONDS).toFixed(0).padStart(6)}/s` +
          `  p50 ${percentile(sorted, 50).toFixed(2)} ms  p99 ${percentile(sorted, 99).toFixed(2)} ms` +
          `  max ${(sorted.at(-1) ?? 0).toFixed(2)} ms`,
      );
    }
    const total = latencies.http.length + latencies.live.length;
    console.log(
      `  all  ${String(total).padStart(7)} pushes  ${(total / SECONDS).toFixed(0).padStart(6)}/s`,
    );
    console.log(
      `  server RSS: ${rssBefore} MiB before, ${rssAfter} MiB after the run, ${rssRested} MiB after ${REST_MS / 1000} s rest`,
    );
  } finally {
    server.child.kill("SIGTERM");
    fs.rmSync(server.dataDir, { recursive: true, force: true });
  }
}

if (isMainThread) await main();
else await runClients(workerData);
