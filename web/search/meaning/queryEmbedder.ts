import { realTimers, type Timers } from "../../sync/timers";
import type { EmbeddingRunner, LoadEmbeddingRunner } from "./embeddingRunner";
import { modelInfoFromServer, queryInput, truncateAndNormalize, type ModelInfo } from "./modelInfo";
import type { ModelStorage, ModelWriter } from "./modelStorage";
import { Sha256 } from "./sha256";

/** Where the device's embedding model stands. */
export type ModelStatus =
  | { state: "absent" }
  | { state: "downloading"; received: number; total: number }
  | { state: "verifying" }
  | { state: "ready" }
  | { state: "error"; message: string };

/** The local-storage key of the model present on this device. */
export const MODEL_CURRENT_KEY = "pgw:model-current";
/** Progress reaches listeners at most this often. */
export const PROGRESS_INTERVAL_MS = 100;

const NO_MODEL = "No offline search model on this device.";
const MODEL_MISSING = "The offline search model is missing; download it again.";

/** An observable value. */
export class StatusHolder<T> {
  private readonly listeners = new Set<() => void>();
  constructor(private value: T) {}
  get(): T {
    return this.value;
  }
  set(value: T): void {
    this.value = value;
    for (const listener of [...this.listeners]) listener();
  }
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

export interface QueryEmbedderDeps {
  storage(): Promise<ModelStorage | null>;
  fetch(url: string, init: RequestInit): Promise<Response>;
  local: Pick<Storage, "getItem" | "setItem" | "removeItem">;
  loadRunner: LoadEmbeddingRunner;
  /** Asks the browser to keep the site's storage; a refusal changes nothing. */
  persist?(): Promise<unknown>;
  timers?: Timers;
  now?: () => number;
}

interface CurrentModel {
  sha: string;
  info: ModelInfo;
}

const modelFile = (sha: string) => `${sha}.gguf`;
const markerFile = (sha: string) => `${sha}.json`;

const canceled = () => new DOMException("Download canceled", "AbortError");

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Calls `publish` at most once per interval, always ending with the latest value. */
function throttle(publish: (received: number) => void, timers: Timers, now: () => number) {
  let last = -Infinity;
  let pending: unknown = null;
  let latest = 0;
  const flush = () => {
    pending = null;
    last = now();
    publish(latest);
  };
  return {
    push(received: number) {
      latest = received;
      if (now() - last > PROGRESS_INTERVAL_MS) {
        if (pending !== null) timers.clearTimeout(pending);
        flush();
      } else if (pending === null) {
        pending = timers.setTimeout(flush, PROGRESS_INTERVAL_MS);
      }
    },
    cancel() {
      if (pending !== null) timers.clearTimeout(pending);
      pending = null;
    },
  };
}

/**
 * The on-device query embedder: downloads the pinned model into the browser's storage, checks
 * it to the byte and by SHA-256, and embeds queries with it. A new file replaces the model only
 * after both checks, so a failed or cancelled download never costs the model already in use.
 */
export class QueryEmbedder {
  readonly statusHolder = new StatusHolder<ModelStatus>({ state: "absent" });
  private downloading = false;
  private runner: Promise<EmbeddingRunner> | null = null;
  private queue: Promise<unknown> = Promise.resolve();
  private readonly timers: Timers;
  private readonly now: () => number;

  constructor(private readonly deps: QueryEmbedderDeps) {
    this.timers = deps.timers ?? realTimers;
    this.now = deps.now ?? Date.now;
  }

  status(): ModelStatus {
    return this.statusHolder.get();
  }

  subscribe(listener: () => void): () => void {
    return this.statusHolder.subscribe(listener);
  }

  /** The start-up check: a model recorded here and whole in storage is ready at once. */
  async restore(): Promise<void> {
    const current = this.current();
    if (!current) return;
    const intact = await this.intact(current.sha);
    if (intact === null) {
      this.deps.local.removeItem(MODEL_CURRENT_KEY);
    } else if (intact && this.status().state === "absent") {
      this.statusHolder.set({ state: "ready" });
    }
  }

  async download(info: ModelInfo, signal: AbortSignal): Promise<void> {
    if (this.downloading) throw new Error("A download is already running.");
    this.downloading = true;
    try {
      await this.downloadModel(info, signal);
    } finally {
      this.downloading = false;
    }
  }

  async remove(): Promise<void> {
    await this.release();
    const current = this.current();
    this.deps.local.removeItem(MODEL_CURRENT_KEY);
    if (current) await this.removeFiles(current.sha);
    this.statusHolder.set({ state: "absent" });
  }

  /** The query's unit vector; calls run one after another, as the runner holds one sequence. */
  embedQuery(text: string): Promise<Float32Array> {
    const turn = this.queue.then(() => this.embedNow(text));
    this.queue = turn.catch(() => undefined);
    return turn;
  }

  private async embedNow(text: string): Promise<Float32Array> {
    const current = this.status().state === "ready" ? this.current() : null;
    if (!current) throw new Error(NO_MODEL);
    const runner = await this.loadedRunner(current.sha);
    const vector = await runner.embed(queryInput(current.info.queryPrompt, text));
    if (!vector) throw new Error("the model returned no embedding");
    return truncateAndNormalize(vector, current.info.dims);
  }

  private loadedRunner(sha: string): Promise<EmbeddingRunner> {
    if (!this.runner) {
      const loading = (async () => {
        const blob = await (await this.deps.storage())?.read(modelFile(sha));
        if (!blob) throw new Error(MODEL_MISSING);
        return this.deps.loadRunner(blob);
      })();
      this.runner = loading;
      // A failed load is forgotten, so the next query tries again.
      loading.catch(() => {
        if (this.runner === loading) this.runner = null;
      });
    }
    return this.runner;
  }

  private async release(): Promise<void> {
    const runner = this.runner;
    this.runner = null;
    if (runner) await runner.then((loaded) => loaded.close()).catch(() => {});
  }

  private current(): CurrentModel | null {
    try {
      const value = JSON.parse(this.deps.local.getItem(MODEL_CURRENT_KEY) ?? "null") as unknown;
      const { sha, info } = (value ?? {}) as { sha?: unknown; info?: unknown };
      const parsed = modelInfoFromStored(info);
      return typeof sha === "string" && parsed?.sha256 === sha ? { sha, info: parsed } : null;
    } catch {
      return null;
    }
  }

  /** True when marker and file are there and the file has the marker's size; null when either is missing. */
  private async intact(sha: string): Promise<boolean | null> {
    const storage = await this.deps.storage();
    if (!storage) return null;
    const [marker, file] = await Promise.all([
      storage.read(markerFile(sha)),
      storage.read(modelFile(sha)),
    ]);
    if (!marker || !file) return null;
    try {
      const info = modelInfoFromStored(JSON.parse(await marker.text()));
      return info?.sha256 === sha && file.size === info.size;
    } catch {
      return false;
    }
  }

  private async removeFiles(sha: string): Promise<void> {
    const storage = await this.deps.storage();
    await storage?.remove(modelFile(sha)).catch(() => {});
    await storage?.remove(markerFile(sha)).catch(() => {});
  }

  private async downloadModel(info: ModelInfo, signal: AbortSignal): Promise<void> {
    const sha = info.sha256;
    const previous = this.current();
    const previousIntact = previous ? (await this.intact(previous.sha)) === true : false;
    // The model already here and whole is not fetched again.
    if (previous?.sha === sha && previousIntact) {
      this.statusHolder.set({ state: "ready" });
      return;
    }
    await this.release();
    const storage = await this.deps.storage();
    let failure: unknown = storage
      ? null
      : new Error("This browser cannot keep files for offline search.");
    for (const url of storage ? info.urls : []) {
      if (signal.aborted) break;
      try {
        await this.fetchInto(storage!, url, info, signal);
        await this.writeMarker(storage!, info);
        this.deps.local.setItem(MODEL_CURRENT_KEY, JSON.stringify({ sha, info }));
        await this.deps.persist?.().catch(() => {});
        if (previous && previous.sha !== sha) await this.removeFiles(previous.sha);
        this.statusHolder.set({ state: "ready" });
        return;
      } catch (error) {
        failure = error;
      }
    }
    const keepsPrevious = previous !== null && previous.sha !== sha && previousIntact;
    if (!keepsPrevious) this.deps.local.removeItem(MODEL_CURRENT_KEY);
    await this.removeFiles(sha);
    if (signal.aborted) {
      this.statusHolder.set({ state: keepsPrevious ? "ready" : "absent" });
      throw canceled();
    }
    const message = failure === null ? "no download URL" : messageOf(failure);
    this.statusHolder.set({ state: "error", message });
    throw failure ?? new Error(message);
  }

  private async fetchInto(
    storage: ModelStorage,
    url: string,
    info: ModelInfo,
    signal: AbortSignal,
  ): Promise<void> {
    const response = await this.deps.fetch(url, { mode: "cors", credentials: "omit", signal });
    if (!response.ok || !response.body) throw new Error(`HTTP ${response.status}`);
    const announced = Number(response.headers.get("content-length"));
    const total = announced > 0 ? announced : info.size;
    const reader = response.body.getReader();
    let writer: ModelWriter | null = null;
    const progress = throttle(
      (received) => this.statusHolder.set({ state: "downloading", received, total }),
      this.timers,
      this.now,
    );
    try {
      writer = await storage.create(modelFile(info.sha256));
      this.statusHolder.set({ state: "downloading", received: 0, total });
      const hash = new Sha256();
      let received = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        received += value.length;
        if (received > info.size) throw new Error("the file is larger than expected");
        // The write goes to disk while the hash runs here.
        const written = writer.write(value);
        hash.update(value);
        await written;
        progress.push(received);
      }
      progress.cancel();
      this.statusHolder.set({ state: "verifying" });
      if (received !== info.size || hash.digest() !== info.sha256) {
        throw new Error("the downloaded file does not match the pinned model");
      }
      await writer.commit();
    } catch (error) {
      progress.cancel();
      reader.cancel().catch(() => {});
      await writer?.discard().catch(() => {});
      throw signal.aborted ? canceled() : error;
    }
  }

  private async writeMarker(storage: ModelStorage, info: ModelInfo): Promise<void> {
    const writer = await storage.create(markerFile(info.sha256));
    try {
      await writer.write(new TextEncoder().encode(JSON.stringify(info)));
      await writer.commit();
    } catch (error) {
      await writer.discard().catch(() => {});
      throw error;
    }
  }
}

/** Model info as this client stores it (its own shape, not the server's record). */
function modelInfoFromStored(value: unknown): ModelInfo | null {
  const info = value as Partial<ModelInfo> | null;
  if (!info || typeof info !== "object") return null;
  return modelInfoFromServer({ ...info, prompts: { query: info.queryPrompt } });
}
