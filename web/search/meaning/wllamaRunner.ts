import { Wllama } from "@wllama/wllama";
import defaultWasm from "@wllama/wllama/esm/wasm/wllama.wasm?url";
import compatWasm from "@wllama/wllama-compat/wasm/wllama.wasm?url";
import compatWorker from "@wllama/wllama-compat/wasm/wllama.js?url";
import { runnerSettings, type EmbeddingRunner } from "./embeddingRunner";

const quiet = { debug() {}, log() {}, warn() {}, error: console.error.bind(console) };

/**
 * The WebAssembly runner on both of its builds, each served from the client's own files. The
 * runner picks the compatibility build by probing the engine's WebAssembly features; it is set
 * here so that choice never falls back to code from anywhere else.
 */
export async function loadWllamaRunner(model: Blob): Promise<EmbeddingRunner> {
  const wllama = new Wllama({ default: defaultWasm }, { suppressNativeLog: true, logger: quiet });
  wllama.setCompat({ wasm: compatWasm, worker: compatWorker });
  try {
    await wllama.loadModel(
      [model],
      runnerSettings(globalThis.crossOriginIsolated === true, navigator.hardwareConcurrency),
    );
  } catch (error) {
    await wllama.exit().catch(() => {});
    throw error;
  }
  return {
    async embed(text) {
      const answer = await wllama.createEmbedding({ input: text });
      // Asked for floats, so a base64 text would be a runner fault: treat it as no answer.
      const embedding = answer.data[0]?.embedding;
      return Array.isArray(embedding) ? embedding : null;
    },
    close: () => wllama.exit(),
  };
}
