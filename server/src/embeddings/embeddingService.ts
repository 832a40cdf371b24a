import path from "node:path";
import { truncateAndNormalize, queryInput } from "../../../web/search/meaning/modelInfo.js";
import type { Db } from "../db/database.js";
import { chunkInput, chunkText } from "./chunkText.js";
import { nextQueued, queueStalePages, storePageVectors } from "./embeddingStore.js";
import { describeModelFile } from "./modelFile.js";
import { quantize } from "./quantize.js";
import type { LoadTextEmbedder, TextEmbedder } from "./textEmbedder.js";

/** The embedding model as set up for this server. */
export interface EmbeddingSettings {
  /** The GGUF file the server embeds with and offers to devices. */
  file: string;
  /** Dimensions kept of each vector; null keeps the model's own width (cut to a multiple of 4). */
  dims: number | null;
  /** How a query is put to the model; "{query}" stands for the query. */
  queryPrompt: string;
}

/** The model as devices learn it, with the file it is served from. */
export interface EmbeddingModel {
  id: string;
  repo: string;
  file: string;
  revision: string;
  sha256: string;
  size: number;
  dims: number;
  queryPrompt: string;
  path: string;
}

/** The server's embedder: page vectors in the background, query vectors on request. */
export interface EmbeddingService {
  /** The model, once its file was read and the runner loaded; null until then or when it failed. */
  model(): EmbeddingModel | null;
  /** True while the runner works: the feed and search answer 503 otherwise. */
  usable(): boolean;
  /** Settles once the model has loaded, or failed to. */
  loaded(): Promise<void>;
  /** A unit-length query vector of the model's `dims`. */
  embedQuery(text: string): Promise<Float32Array>;
  close(): Promise<void>;
}

/** Pages embedded per pass; each is stored before the next is taken. */
const PAGES_PER_PASS = 8;
/** How often the queue is looked at when idle. */
export const QUEUE_POLL_MS = 1000;
/** Wait after the runner failed before it is tried again. */
export const RETRY_AFTER_FAILURE_MS = 30_000;

interface Log {
  info(message: string): void;
  error(message: string): void;
}

/**
 * Loads the model and keeps embedding queued pages: the runner does its work off the request
 * loop, and each page's vectors are stored in one short transaction.
 */
export function startEmbeddingService(
  db: Db,
  settings: EmbeddingSettings,
  load: LoadTextEmbedder,
  log: Log,
): EmbeddingService {
  let model: EmbeddingModel | null = null;
  let runner: TextEmbedder | null = null;
  let failing = false;
  let closed = false;
  let draining: Promise<void> | null = null;
  let timer: NodeJS.Timeout | null = null;
  let queries: Promise<unknown> = Promise.resolve();

  const schedule = (ms: number) => {
    if (closed) return;
    if (timer) clearTimeout(timer);
    timer = setTimeout(drain, ms);
    timer.unref();
  };

  const embedPages = async (current: EmbeddingModel, embedder: TextEmbedder) => {
    for (;;) {
      const pages = nextQueued(db, PAGES_PER_PASS);
      if (pages.length === 0 || closed) return;
      for (const page of pages) {
        const chunks = chunkText(page.plainText, page.markdown);
        const vectors = chunks.length > 0 ? await embedder.embed(chunks.map(chunkInput)) : [];
        if (closed) return;
        storePageVectors(
          db,
          page,
          current.id,
          chunks.map((chunk, i) => ({
            seq: chunk.index,
            vector: quantize(vectors[i] ?? new Float32Array(0), current.dims),
            start: chunk.start,
            end: chunk.end,
            heading: chunk.heading,
          })),
        );
      }
    }
  };

  const pass = async (current: EmbeddingModel, embedder: TextEmbedder) => {
    try {
      await embedPages(current, embedder);
      failing = false;
      schedule(QUEUE_POLL_MS);
    } catch (error) {
      failing = true;
      log.error(`page embedding failed: ${error instanceof Error ? error.message : String(error)}`);
      schedule(RETRY_AFTER_FAILURE_MS);
    }
  };

  const drain = () => {
    if (draining || closed || !model || !runner) return;
    draining = pass(model, runner).finally(() => {
      draining = null;
    });
  };

  const open = async () => {
    const file = await describeModelFile(settings.file);
    const embedder = await load(settings.file);
    if (closed) {
      await embedder.close();
      return;
    }
    const dims = settings.dims ?? embedder.width - (embedder.width % 4);
    if (dims <= 0 || dims > embedder.width) {
      await embedder.close();
      throw new Error(`the model gives ${embedder.width} values, which cannot give ${dims}`);
    }
    const name = path.basename(settings.file);
    model = {
      // The dimensions are part of the id: vectors cut to another length are not comparable.
      id: `${name}@${file.sha256.slice(0, 16)}/${dims}`,
      repo: "local",
      file: name,
      revision: file.sha256.slice(0, 16),
      sha256: file.sha256,
      size: file.size,
      dims,
      queryPrompt: settings.queryPrompt,
      path: settings.file,
    };
    runner = embedder;
    queueStalePages(db, model.id);
    log.info(`embedding pages with ${name} (${dims} dimensions)`);
    drain();
  };

  const opened = open().catch((error: unknown) => {
    failing = true;
    log.error(
      `the embedding model could not be loaded: ${error instanceof Error ? error.message : String(error)}`,
    );
  });

  return {
    model: () => model,
    usable: () => model !== null && runner !== null && !failing && !closed,
    loaded: () => opened,
    embedQuery(text) {
      const current = model;
      const embedder = runner;
      if (!current || !embedder) return Promise.reject(new Error("the embedder is not running"));
      // One query at a time: the runner holds a single sequence.
      const answer = queries.then(async () => {
        const [vector] = await embedder.embed([queryInput(current.queryPrompt, text)]);
        if (!vector) throw new Error("the model returned no embedding");
        return truncateAndNormalize(vector, current.dims);
      });
      queries = answer.catch(() => undefined);
      return answer;
    },
    async close() {
      closed = true;
      if (timer) clearTimeout(timer);
      await opened;
      await draining;
      await runner?.close();
      runner = null;
    },
  };
}
