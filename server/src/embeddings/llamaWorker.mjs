// Runs the embedding model in a worker thread, so page and query embedding never holds up the
// server's request loop. Plain JavaScript: it is loaded as it stands both from the sources and
// next to the bundle.
import { parentPort, workerData } from "node:worker_threads";
import { getLlama } from "node-llama-cpp";

// Only the prebuilt CPU binary that ships with the package: nothing is downloaded or built.
const llama = await getLlama({ gpu: false, build: "never", logLevel: "error" });
const model = await llama.loadModel({ modelPath: workerData.modelFile, gpuLayers: 0 });
const context = await model.createEmbeddingContext({ contextSize: 512, batchSize: 512 });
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
