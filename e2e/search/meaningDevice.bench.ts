// Search-by-meaning figures on the device, in headless Chromium: a query over 10,000 pages of 4
// chunks of 384 dimensions, building that index from the browser database, catching up on a
// 10,000-page vector feed over loopback, and downloading a 300 MB model into the browser's
// storage while hashing it (speed, and the script heap along the way). Asserts nothing. Runs once
// under the test runner's bench mode, whose own table can be ignored.
import { createHash } from "node:crypto";
import http from "node:http";
import type net from "node:net";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";
import { bench } from "vitest";
import { launchBrowser } from "../support/browser.js";

const PAGES = 10_000;
const CHUNKS = 4;
const DIMS = 384;
const FEED_PAGE = 100;
const MODEL_BYTES = 300 * 1e6;
const MODEL_CHUNK = 1 << 20;

type Meaning = typeof import("../../web/search/meaning/vectorIndex") &
  typeof import("../../web/search/meaning/vectorStore") &
  typeof import("../../web/search/meaning/vectorSync") &
  typeof import("../../web/search/meaning/queryEmbedder") &
  typeof import("../../web/search/meaning/modelStorage");

const WEB = fileURLToPath(new URL("../../web/", import.meta.url));
const ENTRY = `
export { VectorIndex } from "./search/meaning/vectorIndex";
export { openVectorStore } from "./search/meaning/vectorStore";
export { VectorSync } from "./search/meaning/vectorSync";
export { QueryEmbedder } from "./search/meaning/queryEmbedder";
export { browserModelStorage } from "./search/meaning/modelStorage";
`;

async function bundle(): Promise<string> {
  const result = await build({
    stdin: { contents: ENTRY, resolveDir: WEB, loader: "ts" },
    bundle: true,
    write: false,
    format: "iife",
    globalName: "meaning",
    platform: "browser",
    target: "es2022",
    legalComments: "none",
  });
  return result.outputFiles[0]!.text;
}

// Deterministic pseudo-random signed bytes, the same on every run.
function vectorBytes(seed: number, length: number): Buffer {
  const bytes = Buffer.alloc(length);
  let state = seed * 2654435761 || 1;
  for (let i = 0; i < length; i++) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    bytes[i] = state & 0xff;
  }
  return bytes;
}

function feedAnswer(since: number) {
  const start = Math.min(since, PAGES);
  const end = Math.min(start + FEED_PAGE, PAGES);
  const pages = [];
  for (let n = start; n < end; n++) {
    const chunks = [];
    for (let c = 0; c < CHUNKS; c++) {
      chunks.push({
        index: c,
        vector: vectorBytes(n * CHUNKS + c + 1, DIMS).toString("base64"),
        start: c * 100,
        end: c * 100 + 100,
        heading: "",
      });
    }
    pages.push({ id: `p${String(n).padStart(5, "0")}`, seq: n + 1, model: "bench", chunks });
  }
  return {
    model: "bench",
    dims: DIMS,
    cursor: String(end),
    hasMore: end < PAGES,
    deleted: [],
    pages,
  };
}

// The model bytes: one fixed megabyte repeated, so the server needs no memory for them.
const modelBlock = vectorBytes(7, MODEL_CHUNK);
function modelSha(): string {
  const hash = createHash("sha256");
  for (let sent = 0; sent < MODEL_BYTES; sent += MODEL_CHUNK) {
    hash.update(modelBlock.subarray(0, Math.min(MODEL_CHUNK, MODEL_BYTES - sent)));
  }
  return hash.digest("hex");
}

async function serve(): Promise<{ url: string; close(): Promise<void> }> {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://localhost");
    if (url.pathname === "/feed") {
      response.writeHead(200, { "content-type": "application/json" });
      response.end(JSON.stringify(feedAnswer(Number(url.searchParams.get("since")))));
    } else if (url.pathname === "/model.gguf") {
      response.writeHead(200, {
        "content-type": "application/octet-stream",
        "content-length": String(MODEL_BYTES),
      });
      let sent = 0;
      const pump = () => {
        while (sent < MODEL_BYTES) {
          const part = modelBlock.subarray(0, Math.min(MODEL_CHUNK, MODEL_BYTES - sent));
          sent += part.length;
          if (!response.write(part)) return void response.once("drain", pump);
        }
        response.end();
      };
      pump();
    } else {
      response.writeHead(200, { "content-type": "text/html" });
      response.end("<!doctype html><title>meaning bench</title>");
    }
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as net.AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}

async function measure(): Promise<void> {
  const [server, browser, script, sha256] = await Promise.all([
    serve(),
    launchBrowser(),
    bundle(),
    Promise.resolve(modelSha()),
  ]);
  try {
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await page.addScriptTag({ content: script });

    const feed = await page.evaluate(
      async ({ pages }) => {
        const { VectorSync, openVectorStore } = (window as unknown as { meaning: Meaning }).meaning;
        const store = await openVectorStore("bench");
        await store.clear();
        const sync = new VectorSync({
          embeddingModel: async () => ({
            enabled: true,
            id: "bench",
            repo: "r",
            file: "f",
            revision: "1",
            sha256: "0".repeat(64),
            size: 1,
            dims: 384,
            prompts: { query: "{query}" },
            urls: ["/model.gguf"],
          }),
          embeddingChanges: async (cursor: string) => (await fetch(`/feed?since=${cursor}`)).json(),
          store,
          online: () => true,
          log: () => {},
          // The wait between runs is the sync's own pacing, not work: runs follow at once here.
          timers: {
            setTimeout: (fn: () => void) => setTimeout(fn, 0),
            clearTimeout: (id: number) => clearTimeout(id),
            setInterval: () => 0,
            clearInterval: () => {},
          },
        });
        const started = performance.now();
        await new Promise<void>((resolve) => {
          sync.subscribe(() => sync.getState().pages === pages && resolve());
          void sync.start();
        });
        const catchUpMs = performance.now() - started;
        sync.stop();
        return { catchUpMs };
      },
      { pages: PAGES },
    );

    const index = await page.evaluate(async () => {
      const { VectorIndex, openVectorStore } = (window as unknown as { meaning: Meaning }).meaning;
      const started = performance.now();
      const store = await openVectorStore("bench");
      const records = await store.loadAll();
      const loadedMs = performance.now() - started;
      const built = new VectorIndex();
      for (const record of records) built.set(record);
      const query = new Float32Array(384).map((_, i) => Math.sin(i + 1));
      built.search(query, { limit: 20 });
      const buildMs = performance.now() - started;
      const times: number[] = [];
      for (let run = 0; run < 50; run++) {
        const q = new Float32Array(384).map((_, i) => Math.sin((i + 1) * (run + 2)));
        const t = performance.now();
        built.search(q, { minScore: 0.1, limit: 20 });
        times.push(performance.now() - t);
      }
      times.sort((x, y) => x - y);
      return {
        pages: built.size,
        chunks: built.chunkCount,
        loadedMs,
        buildMs,
        p50: times[Math.floor(times.length * 0.5)]!,
        p95: times[Math.floor(times.length * 0.95)]!,
      };
    });

    const download = await page.evaluate(
      async ({ sha256, size }) => {
        const { QueryEmbedder, browserModelStorage } = (window as unknown as { meaning: Meaning })
          .meaning;
        const heap = () =>
          (performance as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? NaN;
        const local = new Map<string, string>();
        const embedder = new QueryEmbedder({
          storage: () => browserModelStorage(),
          fetch: (url: string, init: RequestInit) => fetch(url, init),
          local: {
            getItem: (key: string) => local.get(key) ?? null,
            setItem: (key: string, value: string) => local.set(key, value),
            removeItem: (key: string) => local.delete(key),
          },
          loadRunner: async () => {
            throw new Error("not loaded in this benchmark");
          },
        });
        const before = heap();
        let peak = before;
        embedder.subscribe(() => (peak = Math.max(peak, heap())));
        const started = performance.now();
        await embedder.download(
          {
            repo: "r",
            file: "f",
            revision: "1",
            sha256,
            size,
            dims: 384,
            queryPrompt: "{query}",
            urls: ["/model.gguf"],
          },
          new AbortController().signal,
        );
        const ms = performance.now() - started;
        await embedder.remove();
        return { ms, state: embedder.status().state, before, peak };
      },
      { sha256, size: MODEL_BYTES },
    );

    const mb = (bytes: number) => `${(bytes / 1e6).toFixed(1)} MB`;
    console.log(
      [
        `feed catch-up, ${PAGES} pages x ${CHUNKS} chunks over loopback: ${feed.catchUpMs.toFixed(0)} ms (runs back to back)`,
        `index build from IndexedDB (${index.pages} pages, ${index.chunks} chunks): ${index.buildMs.toFixed(0)} ms, of which reading ${index.loadedMs.toFixed(0)} ms`,
        `query over ${index.chunks} chunks of ${DIMS} dims: p50 ${index.p50.toFixed(2)} ms, p95 ${index.p95.toFixed(2)} ms`,
        `model download of ${mb(MODEL_BYTES)} with SHA-256 into storage: ${download.ms.toFixed(0)} ms, ${(MODEL_BYTES / 1e6 / (download.ms / 1000)).toFixed(0)} MB/s, ended ${download.state}; script heap ${mb(download.before)} before, ${mb(download.peak)} at most`,
      ].join("\n"),
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

bench("search by meaning on the device", measure, { iterations: 1, warmupIterations: 0, time: 0 });
