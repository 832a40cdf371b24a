// Runs the embedding model in a worker thread, so page and query embedding never holds up the
// server's request loop. Plain JavaScript: it is loaded as it stands both from the sources and
// next to the bundle.
import os from "node:os";
import { parentPort, workerData } from "node:worker_threads";
import { getLlama } from "node-llama-cpp";

// Only the prebuilt CPU binary that ships with the package: nothing is downloaded or built.
const llama = await getLlama({ gpu: false, build: "never", logLevel: "error" });
const model = await llama.loadModel({ modelPath: workerData.modelFile, gpuLayers: 0 });
// Half the cores, at most 4: the runner's threads spin while they wait, and on every core they
// starve the request loop and each other (a short text took a second instead of milliseconds on a
// busy eight-core machine).
const threads = Math.min(4, Math.max(1, Math.floor(os.availableParallelism() / 2)));
const context = await model.createEmbeddingContext({ contextSize: 512, batchSize: 512, threads });
parentPort.postMessage({ type: "ready", width: model.embeddingVectorSize });

parentPort.on("message", async ({ id, texts }) => {
  try {
    const vectors = [];
    for (const text of texts) {
      const embedding = await context.getEmbeddingFor(text);
      vectors.push(Float32Array.from(embedding.vector));
    }
    parentPort.postMessage(
      { type: "done", id, vectors },
      vectors.map((vector) => vector.buffer),
    );
  } catch (error) {
    parentPort.postMessage({ type: "failed", id, message: String(error?.message ?? error) });
  }
});
