import { Worker } from "node:worker_threads";
import type { LoadTextEmbedder } from "./textEmbedder.js";

type WorkerMessage =
  | { type: "ready"; width: number }
  | { type: "done"; id: number; vectors: Float32Array[] }
  | { type: "failed"; id: number; message: string };

interface Pending {
  resolve: (vectors: Float32Array[]) => void;
  reject: (error: Error) => void;
}

/** Loads a GGUF embedding model into the llama.cpp runner, in a worker thread of its own. */
export const loadLlamaEmbedder: LoadTextEmbedder = (modelFile) =>
  new Promise((resolveLoad, rejectLoad) => {
    const worker = new Worker(new URL("./llamaWorker.mjs", import.meta.url), {
      workerData: { modelFile },
    });
    const pending = new Map<number, Pending>();
    let nextId = 1;
    let width = 0;
    const failAll = (error: Error) => {
      rejectLoad(error);
      for (const { reject } of pending.values()) reject(error);
      pending.clear();
    };
    worker.on("error", failAll);
    worker.on("exit", (code) => failAll(new Error(`the embedding worker stopped (${code})`)));
    worker.on("message", (message: WorkerMessage) => {
      if (message.type === "ready") {
        width = message.width;
        resolveLoad({
          get width() {
            return width;
          },
          embed(texts) {
            return new Promise((resolve, reject) => {
              const id = nextId++;
              pending.set(id, { resolve, reject });
              worker.postMessage({ id, texts });
            });
          },
          async close() {
            await worker.terminate();
          },
        });
        return;
      }
      const waiting = pending.get(message.id);
      if (!waiting) return;
      pending.delete(message.id);
      if (message.type === "done") waiting.resolve(message.vectors);
      else waiting.reject(new Error(message.message));
    });
  });
