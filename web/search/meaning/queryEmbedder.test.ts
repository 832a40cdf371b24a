// @vitest-environment node
import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import type { EmbeddingRunner } from "./embeddingRunner";
import type { ModelInfo } from "./modelInfo";
import type { ModelStorage } from "./modelStorage";
import { MODEL_CURRENT_KEY, QueryEmbedder, type ModelStatus } from "./queryEmbedder";

const modelBytes = (seed: number, size = 3000) =>
  Uint8Array.from({ length: size }, (_, i) => (i * 31 + seed) & 0xff);

function infoFor(bytes: Uint8Array, urls: string[]): ModelInfo {
  return {
    repo: "pagewell/tiny",
    file: "tiny.gguf",
    revision: "1",
    sha256: createHash("sha256").update(bytes).digest("hex"),
    size: bytes.length,
    dims: 2,
    queryPrompt: "query: {query}",
    urls,
  };
}

/** Files appear under their name only on commit, as in the browser's own storage. */
function fakeStorage() {
  const files = new Map<string, Uint8Array<ArrayBuffer>>();
  const storage: ModelStorage = {
    async create(name) {
      const parts: Uint8Array[] = [];
      return {
        write: async (bytes) => void parts.push(bytes.slice()),
        commit: async () => void files.set(name, new Uint8Array(Buffer.concat(parts))),
        discard: async () => void (parts.length = 0),
      };
    },
    read: async (name) => (files.has(name) ? new Blob([files.get(name)!]) : null),
    remove: async (name) => void files.delete(name),
  };
  return { files, storage };
}

function fakeLocal() {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

type Serve = (url: string, signal: AbortSignal) => Response;

/** Streams bytes in small chunks, honouring the request's abort signal. */
function streamed(bytes: Uint8Array, opts: { stallAt?: number } = {}) {
  return (_url: string, signal: AbortSignal) => {
    let at = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (opts.stallAt !== undefined && at >= opts.stallAt) {
          return new Promise<void>((resolve) =>
            signal.addEventListener("abort", () => {
              controller.error(signal.reason);
              resolve();
            }),
          );
        }
        if (at >= bytes.length) return controller.close();
        controller.enqueue(bytes.slice(at, at + 512));
        at += 512;
      },
    });
    return new Response(body, { headers: { "content-length": String(bytes.length) } });
  };
}

function setup(routes: Record<string, Serve | number>) {
  const { files, storage } = fakeStorage();
  const local = fakeLocal();
  const fetched: string[] = [];
  const runner: EmbeddingRunner = {
    embed: vi.fn(async (text: string) => (text.includes("cars") ? [3, 4, 99] : [0, 0, 0])),
    close: vi.fn(async () => {}),
  };
  const loadRunner = vi.fn(async () => runner);
  const embedder = new QueryEmbedder({
    storage: async () => storage,
    fetch: async (url, init) => {
      fetched.push(url);
      const route = routes[url];
      if (typeof route === "number") return new Response("no", { status: route });
      if (!route) throw new TypeError("Failed to fetch");
      return route(url, init.signal!);
    },
    local,
    loadRunner,
  });
  const states: ModelStatus["state"][] = [];
  embedder.subscribe(() => states.push(embedder.status().state));
  return { embedder, files, local, fetched, runner, loadRunner, states };
}

const A = modelBytes(1);
const B = modelBytes(2);
const infoA = infoFor(A, ["https://m.example/a"]);

async function withModelA(routes: Record<string, Serve | number>) {
  const env = setup({ "https://m.example/a": streamed(A), ...routes });
  await env.embedder.download(infoA, new AbortController().signal);
  env.fetched.length = 0;
  env.states.length = 0;
  return env;
}

describe("QueryEmbedder.download", () => {
  it("tries the next URL when one fails and ends ready with the file and its marker", async () => {
    const info = infoFor(B, ["https://down.example/b", "https://m.example/b"]);
    const { embedder, files, local, states } = setup({
      "https://down.example/b": 503,
      "https://m.example/b": streamed(B),
    });
    await embedder.download(info, new AbortController().signal);
    expect(embedder.status()).toEqual({ state: "ready" });
    expect(states).not.toContain("error");
    expect(states.slice(-2)).toEqual(["verifying", "ready"]);
    expect(files.get(`${info.sha256}.gguf`)).toEqual(B);
    expect(JSON.parse(new TextDecoder().decode(files.get(`${info.sha256}.json`)))).toEqual(info);
    expect(JSON.parse(local.getItem(MODEL_CURRENT_KEY)!)).toEqual({ sha: info.sha256, info });
  });

  it.each([
    ["one byte too many", Uint8Array.from([...B, 7]), "the file is larger than expected"],
    ["a different file", modelBytes(3), "the downloaded file does not match the pinned model"],
    ["a short file", B.slice(1), "the downloaded file does not match the pinned model"],
  ])(
    "fails on %s, leaves no part of it and keeps the model already here",
    async (_, sent, message) => {
      const info = infoFor(B, ["https://m.example/b"]);
      const env = await withModelA({ "https://m.example/b": streamed(sent) });
      await expect(env.embedder.download(info, new AbortController().signal)).rejects.toThrow(
        message,
      );
      expect(env.embedder.status()).toEqual({ state: "error", message });
      expect([...env.files.keys()].sort()).toEqual([
        `${infoA.sha256}.gguf`,
        `${infoA.sha256}.json`,
      ]);
      expect(JSON.parse(env.local.getItem(MODEL_CURRENT_KEY)!).sha).toBe(infoA.sha256);
    },
  );

  it("keeps the older model ready and recorded when the download of a new one is cancelled", async () => {
    const info = infoFor(B, ["https://m.example/b"]);
    const env = await withModelA({ "https://m.example/b": streamed(B, { stallAt: 1024 }) });
    const controller = new AbortController();
    const download = env.embedder.download(info, controller.signal);
    await vi.waitUntil(() => env.embedder.status().state === "downloading");
    await expect(env.embedder.download(info, controller.signal)).rejects.toThrow(
      "A download is already running.",
    );
    controller.abort();
    await expect(download).rejects.toMatchObject({
      name: "AbortError",
      message: "Download canceled",
    });
    expect(env.embedder.status()).toEqual({ state: "ready" });
    expect(env.files.get(`${infoA.sha256}.gguf`)).toEqual(A);
    expect(env.files.has(`${info.sha256}.gguf`)).toBe(false);
    expect(JSON.parse(env.local.getItem(MODEL_CURRENT_KEY)!).sha).toBe(infoA.sha256);
  });

  it("does not fetch again a model that is here and whole, and replaces an older one after the checks", async () => {
    const info = infoFor(B, ["https://m.example/b"]);
    const env = await withModelA({ "https://m.example/b": streamed(B) });
    await env.embedder.download(infoA, new AbortController().signal);
    expect(env.fetched).toEqual([]);
    expect(env.embedder.status()).toEqual({ state: "ready" });

    await env.embedder.download(info, new AbortController().signal);
    expect([...env.files.keys()].sort()).toEqual(
      [`${info.sha256}.gguf`, `${info.sha256}.json`].sort(),
    );
  });

  it("mends a model whose file was cut short by fetching it again", async () => {
    const env = await withModelA({});
    env.files.set(`${infoA.sha256}.gguf`, A.slice(0, 10));
    await env.embedder.download(infoA, new AbortController().signal);
    expect(env.fetched).toEqual(["https://m.example/a"]);
    expect(env.files.get(`${infoA.sha256}.gguf`)).toEqual(A);
  });

  it("reports a record without any URL as the status message", async () => {
    const { embedder } = setup({});
    await expect(
      embedder.download({ ...infoA, urls: [] }, new AbortController().signal),
    ).rejects.toThrow("no download URL");
    expect(embedder.status()).toEqual({ state: "error", message: "no download URL" });
  });
});

describe("QueryEmbedder start-up and queries", () => {
  it("restores a model whose marker and file are here, and forgets one whose file is gone", async () => {
    const env = await withModelA({});
    const again = new QueryEmbedder({
      storage: async () => ({
        create: () => Promise.reject(new Error("unused")),
        read: async (name) => (env.files.has(name) ? new Blob([env.files.get(name)!]) : null),
        remove: async () => {},
      }),
      fetch: () => Promise.reject(new Error("unused")),
      local: env.local,
      loadRunner: env.loadRunner,
    });
    await again.restore();
    expect(again.status()).toEqual({ state: "ready" });

    env.files.delete(`${infoA.sha256}.gguf`);
    const later = new QueryEmbedder({ ...again["deps"] });
    await later.restore();
    expect(later.status()).toEqual({ state: "absent" });
    expect(env.local.getItem(MODEL_CURRENT_KEY)).toBeNull();
  });

  it("embeds the prompted query and answers the first dims values at unit length", async () => {
    const env = await withModelA({});
    await expect(env.embedder.embedQuery("  my   cars ")).resolves.toEqual(
      new Float32Array([0.6, 0.8]),
    );
    expect(env.runner.embed).toHaveBeenCalledWith("query: my cars");
    await expect(env.embedder.embedQuery("nothing")).rejects.toThrow("embedding has no length");
    expect(env.loadRunner).toHaveBeenCalledTimes(1);
  });

  it("fails without a ready model, and tries to load again after a missing file", async () => {
    const { embedder } = setup({});
    await expect(embedder.embedQuery("cars")).rejects.toThrow(
      "No offline search model on this device.",
    );

    const env = await withModelA({});
    env.files.delete(`${infoA.sha256}.gguf`);
    await expect(env.embedder.embedQuery("cars")).rejects.toThrow(
      "The offline search model is missing; download it again.",
    );
    env.files.set(`${infoA.sha256}.gguf`, A);
    await expect(env.embedder.embedQuery("cars")).resolves.toHaveLength(2);
  });

  it("removes the model and its record", async () => {
    const env = await withModelA({});
    await env.embedder.embedQuery("cars");
    await env.embedder.remove();
    expect(env.runner.close).toHaveBeenCalled();
    expect(env.files.size).toBe(0);
    expect(env.local.getItem(MODEL_CURRENT_KEY)).toBeNull();
    expect(env.embedder.status()).toEqual({ state: "absent" });
  });
});
