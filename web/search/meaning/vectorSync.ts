import { CoalescingTask } from "../../sync/coalescingTask";
import { realTimers, type Timers } from "../../sync/timers";
import { isTransportError } from "../../sync/transportError";
import { modelInfoFromServer, type ModelInfo } from "./modelInfo";
import { pageVectorsFromFeed, type FeedPage, type PageVectors } from "./pageVectors";
import { VectorIndex } from "./vectorIndex";
import type { VectorStore } from "./vectorStore";

export const VECTOR_FEED_PAGE = 100;
export const VECTOR_ROUNDS_PER_RUN = 50;
export const VECTOR_MIN_INTERVAL_MS = 20_000;
export const VECTOR_POLL_MS = 180_000;
export const MODEL_CHECK_ON_MS = 600_000;
export const MODEL_RETRY_OFF_MS = 1_800_000;

export interface VectorSyncState {
  availability: "unknown" | "on" | "off";
  model: ModelInfo | null;
  modelId: string | null;
  loaded: boolean;
  pages: number;
  chunks: number;
}

export interface VectorSyncDeps {
  embeddingModel(): Promise<unknown>;
  embeddingChanges(cursor: string): Promise<unknown>;
  store: VectorStore;
  online(): boolean;
  log(message: string): void;
  timers?: Timers;
  now?: () => number;
}

interface FeedAnswer {
  model: string;
  dims: number;
  cursor: string;
  hasMore: boolean;
  deleted: string[];
  pages: FeedPage[];
}

function feedAnswer(value: unknown): FeedAnswer | null {
  const answer = value as Partial<FeedAnswer> | null;
  if (
    !answer ||
    typeof answer.model !== "string" ||
    typeof answer.dims !== "number" ||
    typeof answer.cursor !== "string" ||
    !Array.isArray(answer.deleted) ||
    !Array.isArray(answer.pages)
  ) {
    return null;
  }
  return {
    model: answer.model,
    dims: answer.dims,
    cursor: answer.cursor,
    hasMore: answer.hasMore === true,
    deleted: answer.deleted.filter((id): id is string => typeof id === "string"),
    pages: answer.pages.filter(
      (page): page is FeedPage =>
        typeof page?.id === "string" &&
        Array.isArray(page.chunks) &&
        typeof page.model === "string",
    ),
  };
}

const INITIAL: VectorSyncState = {
  availability: "unknown",
  model: null,
  modelId: null,
  loaded: false,
  pages: 0,
  chunks: 0,
};

/** Keeps the server's page vectors on the device and in an index for offline search by meaning. */
export class VectorSync {
  readonly index = new VectorIndex();
  private state: VectorSyncState = INITIAL;
  private readonly listeners = new Set<() => void>();
  private readonly task: CoalescingTask;
  private readonly timers: Timers;
  private readonly now: () => number;
  private loading: Promise<void> | null = null;
  private lastRunEnd: number | null = null;
  private nextModelCheck = 0;
  private stopped = false;

  constructor(private readonly deps: VectorSyncDeps) {
    this.timers = deps.timers ?? realTimers;
    this.now = deps.now ?? Date.now;
    this.task = new CoalescingTask(() => this.runOnce(), {
      rerunDelayMs: VECTOR_MIN_INTERVAL_MS,
      onError: (error) => deps.log(`vector sync failed: ${String(error)}`),
      timers: this.timers,
      now: this.now,
    });
  }

  getState(): VectorSyncState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  async start(): Promise<void> {
    this.stopped = false;
    this.task.start();
    await this.load();
    this.request(true);
    this.task.every(VECTOR_POLL_MS, () => this.request(false));
  }

  stop(): void {
    this.stopped = true;
    void this.task.stop();
    this.listeners.clear();
  }

  async clear(): Promise<void> {
    await this.task.stop();
    await this.loading;
    this.index.clear();
    await this.deps.store.clear();
    this.loading = null;
    this.lastRunEnd = null;
    this.nextModelCheck = 0;
    this.publish(INITIAL);
  }

  /** Runs now when immediate or when the minimum interval has passed; otherwise once, when it has. */
  request(immediate = false): void {
    const since = this.lastRunEnd === null ? Infinity : this.now() - this.lastRunEnd;
    if (immediate || since >= VECTOR_MIN_INTERVAL_MS) void this.task.run();
    else this.task.schedule(VECTOR_MIN_INTERVAL_MS - since, { restart: false });
  }

  run(): Promise<void> {
    return this.task.run();
  }

  private publish(change: Partial<VectorSyncState>): void {
    this.state = {
      ...this.state,
      ...change,
      pages: this.index.size,
      chunks: this.index.chunkCount,
    };
    for (const listener of this.listeners) listener();
  }

  private load(): Promise<void> {
    this.loading ??= (async () => {
      const { store } = this.deps;
      const [modelId, modelInfo, availability] = await Promise.all([
        store.getMeta("model-id"),
        store.getMeta("model-info"),
        store.getMeta("availability"),
      ]);
      const records: PageVectors[] = await store.loadAll().catch(() => []);
      for (const record of records) if (record.model === modelId) this.index.set(record);
      let model: ModelInfo | null = null;
      try {
        model = modelInfo ? modelInfoFromServer(JSON.parse(modelInfo)) : null;
      } catch {
        model = null;
      }
      this.publish({
        modelId,
        model,
        availability: availability === "on" || availability === "off" ? availability : "unknown",
        loaded: true,
      });
    })();
    return this.loading;
  }

  private async storeAvailability(availability: "on" | "off"): Promise<void> {
    await this.deps.store.setMeta("availability", availability);
    if (availability !== this.state.availability) this.publish({ availability });
  }

  /** Asks for the model record: on, off, or unreachable (null). */
  private async checkModel(): Promise<"on" | "off" | null> {
    let record: unknown;
    try {
      record = await this.deps.embeddingModel();
    } catch (error) {
      if (isTransportError(error) && (error.status === 503 || error.status === 404)) return "off";
      return null;
    }
    const { enabled, id } = (record ?? {}) as { enabled?: unknown; id?: unknown };
    const model = modelInfoFromServer(record);
    if (enabled !== true || typeof id !== "string" || !model) return "off";
    const { store } = this.deps;
    if (id !== this.state.modelId) {
      this.index.clear();
      await store.clear();
      await store.setMeta("model-id", id);
      await store.setMeta("cursor", "0");
    }
    await store.setMeta("model-info", JSON.stringify(record));
    this.publish({ modelId: id, model });
    return "on";
  }

  private async runOnce(): Promise<void> {
    try {
      await this.pull();
    } finally {
      this.lastRunEnd = this.now();
    }
  }

  private async pull(): Promise<void> {
    await this.load();
    if (this.stopped || !this.deps.online()) return;
    const due = this.now() >= this.nextModelCheck;
    if (this.state.availability === "off" && !due) return;
    if (this.state.availability !== "on" || due) {
      const availability = await this.checkModel();
      if (this.stopped || availability === null) return;
      await this.storeAvailability(availability);
      this.nextModelCheck =
        this.now() + (availability === "off" ? MODEL_RETRY_OFF_MS : MODEL_CHECK_ON_MS);
      if (availability === "off") return;
    }
    const { store } = this.deps;
    const stored = Number(await store.getMeta("cursor"));
    let cursor = Number.isFinite(stored) ? String(stored) : "0";
    for (let round = 0; round < VECTOR_ROUNDS_PER_RUN; round++) {
      let answer: FeedAnswer | null;
      try {
        answer = feedAnswer(await this.deps.embeddingChanges(cursor));
      } catch (error) {
        if (isTransportError(error) && error.status === 503) {
          await this.storeAvailability("off");
          this.nextModelCheck = this.now() + MODEL_RETRY_OFF_MS;
        }
        return;
      }
      if (this.stopped || !answer) return;
      if (answer.model !== this.state.modelId) {
        this.nextModelCheck = 0;
        return;
      }
      const deleted = new Set(answer.deleted);
      const put: PageVectors[] = [];
      for (const page of answer.pages) {
        if (page.model !== answer.model) {
          deleted.add(page.id);
          continue;
        }
        deleted.delete(page.id);
        put.push(pageVectorsFromFeed(page, answer.dims));
      }
      await store.apply(put, [...deleted]);
      for (const id of deleted) this.index.remove(id);
      for (const page of put) this.index.set(page);
      await store.setMeta("cursor", answer.cursor);
      cursor = answer.cursor;
      if (deleted.size > 0 || put.length > 0) this.publish({});
      if (!answer.hasMore) return;
    }
    this.task.schedule(VECTOR_MIN_INTERVAL_MS, { restart: false });
  }
}
