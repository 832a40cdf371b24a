import { isTransportError } from "../../sync/transportError";
import { realTimers, type Timers } from "../../sync/timers";
import type { SemanticHit, SemanticSearchService } from "../../workspace/semanticSearch";
import type { ModelInfo } from "./modelInfo";
import {
  SEMANTIC_MAX_GAP,
  SEMANTIC_MIN_SCORE,
  semanticMatches,
  wantsSemantic,
} from "./semanticMatches";
import type { VectorHit, VectorSearchOptions } from "./vectorIndex";

/** Head start of the server before the device search begins. */
export const SERVER_TIMEOUT_MS = 800;
/** No server searches for this long after the server answered 429. */
export const SERVER_PAUSE_MS = 10_000;
const HITS_PER_SEARCH = 20;
const QUERY_VECTOR_CACHE = 50;

/** A page found by meaning, with how near it lies. */
export type ScoredHit = SemanticHit & { score: number };

/** Where a search by meaning was answered. */
export interface SemanticResult {
  source: "server" | "device";
  hits: ScoredHit[];
}

/** What search needs of the page vector sync: its state and its index. */
export interface VectorSyncView {
  getState(): { availability: "unknown" | "on" | "off"; model: ModelInfo | null };
  index: { size: number; search(query: Float32Array, options: VectorSearchOptions): VectorHit[] };
}

/** What search needs of the on-device query embedder. */
export interface QueryEmbedderView {
  status(): { state: string };
  embedQuery(text: string): Promise<Float32Array>;
}

export interface SemanticSearchDeps {
  vectorSync: VectorSyncView | null;
  embedder: QueryEmbedderView | null;
  serverSearch(query: string, signal: AbortSignal): Promise<unknown>;
  online(): boolean;
  /** The sha256 of the model the user chose to keep on this device, or null. */
  deviceModel(): string | null;
  /** The device preference for search by meaning. */
  enabled(): boolean;
  log(message: string): void;
  minScore?: number;
  maxGap?: number;
  timeoutMs?: number;
  timers?: Timers;
  now?: () => number;
}

const abortError = () => new DOMException("The search was stopped.", "AbortError");

function serverHits(answer: unknown): ScoredHit[] {
  const results = (answer as { results?: unknown } | null)?.results;
  if (!Array.isArray(results)) return [];
  const hits: ScoredHit[] = [];
  for (const item of results as Record<string, unknown>[]) {
    const { id, score, snippet, title, icon } = item ?? {};
    if (typeof id !== "string" || typeof score !== "number") continue;
    hits.push({
      id,
      score,
      title: typeof title === "string" ? title : "",
      icon: typeof icon === "string" ? icon : null,
      snippet: typeof snippet === "string" ? snippet : "",
      start: 0,
      end: 0,
    });
  }
  return hits;
}

/** Search by meaning, racing the server against the device when both can answer. */
export class SemanticSearch implements SemanticSearchService {
  private pausedUntil = 0;
  private readonly vectors = new Map<string, Float32Array>();
  private embedding: Promise<unknown> = Promise.resolve();
  private warmed = false;
  private readonly timers: Timers;
  private readonly now: () => number;

  constructor(private readonly deps: SemanticSearchDeps) {
    this.timers = deps.timers ?? realTimers;
    this.now = deps.now ?? Date.now;
  }

  available(): boolean {
    if (!this.deps.enabled()) return false;
    return this.deviceReady() || (this.deps.online() && this.availability() === "on");
  }

  warmUp(): void {
    if (this.warmed || !this.deps.enabled() || !this.deviceReady() || this.serverUsable()) return;
    this.warmed = true;
    this.deps.embedder?.embedQuery("warm up").catch(() => {
      this.warmed = false;
    });
  }

  search(
    query: string,
    options: { signal: AbortSignal; skip?: (id: string) => boolean },
  ): Promise<SemanticResult | null> | null {
    const text = query.trim();
    if (!this.deps.enabled() || !wantsSemantic(text)) return null;
    const skip = options.skip ?? (() => false);
    const server = this.serverUsable();
    const device = this.deviceReady();
    if (server && device) return this.race(text, skip, options.signal);
    if (server) return this.serverSearch(text, skip, options.signal).catch(() => null);
    if (device) return this.deviceSearch(text, skip, options.signal).catch(() => null);
    return null;
  }

  private availability() {
    return this.deps.vectorSync?.getState().availability ?? "unknown";
  }

  // Only once the model check has said the server searches by meaning: a server without it
  // answers every query 503, and a new device has not asked yet in its first seconds.
  private serverUsable(): boolean {
    return this.deps.online() && this.availability() === "on" && this.now() >= this.pausedUntil;
  }

  private deviceReady(): boolean {
    const { vectorSync, embedder } = this.deps;
    if (!vectorSync || !embedder || embedder.status().state !== "ready") return false;
    const model = vectorSync.getState().model;
    return !!model && model.sha256 === this.deps.deviceModel() && vectorSync.index.size > 0;
  }

  private matches<T extends { score: number }>(hits: T[]): T[] {
    return semanticMatches(
      hits,
      this.deps.minScore ?? SEMANTIC_MIN_SCORE,
      this.deps.maxGap ?? SEMANTIC_MAX_GAP,
    );
  }

  private async serverSearch(
    query: string,
    skip: (id: string) => boolean,
    signal: AbortSignal,
  ): Promise<SemanticResult> {
    let answer: unknown;
    try {
      answer = await this.deps.serverSearch(query, signal);
    } catch (error) {
      // Busy, or it lost its model since the last check (the vector sync notices that soon).
      if (isTransportError(error) && (error.status === 429 || error.status === 503)) {
        this.pausedUntil = this.now() + SERVER_PAUSE_MS;
      }
      throw error;
    }
    const hits = this.matches(serverHits(answer).filter((hit) => !skip(hit.id)));
    return { source: "server", hits: hits.slice(0, HITS_PER_SEARCH) };
  }

  private async queryVector(query: string, signal: AbortSignal): Promise<Float32Array | null> {
    const cached = this.vectors.get(query);
    if (cached) {
      this.vectors.delete(query);
      this.vectors.set(query, cached);
      return cached;
    }
    const embedder = this.deps.embedder!;
    // One embedding at a time: the runner holds one sequence.
    const turn = this.embedding.then(async () => {
      if (signal.aborted) return null;
      return embedder.embedQuery(query);
    });
    this.embedding = turn.catch(() => undefined);
    let vector: Float32Array | null;
    try {
      vector = await turn;
    } catch (error) {
      if (!signal.aborted) this.deps.log(`device query embedding failed: ${String(error)}`);
      throw error;
    }
    if (!vector) return null;
    this.vectors.set(query, vector);
    if (this.vectors.size > QUERY_VECTOR_CACHE) {
      this.vectors.delete(this.vectors.keys().next().value as string);
    }
    return vector;
  }

  private async deviceSearch(
    query: string,
    skip: (id: string) => boolean,
    signal: AbortSignal,
  ): Promise<SemanticResult | null> {
    const vector = await this.queryVector(query, signal);
    if (!vector || signal.aborted) return null;
    const index = this.deps.vectorSync!.index;
    const found = index.search(vector, {
      minScore: this.deps.minScore ?? SEMANTIC_MIN_SCORE,
      limit: HITS_PER_SEARCH,
      skip,
    });
    const hits = this.matches(found).map((hit) => ({
      id: hit.id,
      score: hit.score,
      title: "",
      icon: null,
      snippet: "",
      start: hit.start,
      end: hit.end,
    }));
    return { source: "device", hits };
  }

  private race(
    query: string,
    skip: (id: string) => boolean,
    signal: AbortSignal,
  ): Promise<SemanticResult | null> {
    return new Promise((resolve) => {
      const serverAbort = new AbortController();
      const deviceAbort = new AbortController();
      let timer: unknown = null;
      let settled = false;
      let pending = 0;
      const finish = (result: SemanticResult | null) => {
        if (settled) return;
        settled = true;
        if (timer !== null) this.timers.clearTimeout(timer);
        serverAbort.abort(abortError());
        deviceAbort.abort(abortError());
        signal.removeEventListener("abort", onAbort);
        resolve(result);
      };
      const onAbort = () => finish(null);
      const track = (work: Promise<SemanticResult | null>) => {
        pending++;
        work.then(
          (result) => {
            pending--;
            if (result) finish(result);
            else if (pending === 0 && deviceStarted) finish(null);
          },
          () => {
            pending--;
            if (!deviceStarted) startDevice();
            else if (pending === 0) finish(null);
          },
        );
      };
      let deviceStarted = false;
      const startDevice = () => {
        if (deviceStarted || settled) return;
        deviceStarted = true;
        if (timer !== null) this.timers.clearTimeout(timer);
        track(this.deviceSearch(query, skip, deviceAbort.signal));
      };
      if (signal.aborted) return resolve(null);
      signal.addEventListener("abort", onAbort);
      track(this.serverSearch(query, skip, serverAbort.signal));
      timer = this.timers.setTimeout(startDevice, this.deps.timeoutMs ?? SERVER_TIMEOUT_MS);
    });
  }
}
