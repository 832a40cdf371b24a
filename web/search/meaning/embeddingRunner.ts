/** A loaded embedding model that turns one text into one vector. */
export interface EmbeddingRunner {
  /** The model's vector for the text, or null when it gave none. */
  embed(text: string): Promise<ArrayLike<number> | null>;
  /** Frees the model and its worker. */
  close(): Promise<void>;
}

/** Loads a model file into a runner. */
export type LoadEmbeddingRunner = (model: Blob) => Promise<EmbeddingRunner>;

/** How the runner is set up for query embeddings. */
export interface RunnerSettings {
  embeddings: true;
  pooling_type: "mean";
  n_ctx: number;
  n_batch: number;
  n_ubatch: number;
  n_parallel: number;
  n_gpu_layers: number;
  n_threads: number;
}

/**
 * Threads need shared memory, which only a cross-origin isolated page has; elsewhere the runner
 * keeps to one thread. Half the hardware threads leave room for the page itself.
 */
export function runnerSettings(
  isolated: boolean,
  hardwareThreads: number | undefined,
): RunnerSettings {
  const threads = isolated ? Math.min(4, Math.max(1, Math.floor((hardwareThreads || 2) / 2))) : 1;
  return {
    embeddings: true,
    pooling_type: "mean",
    n_ctx: 512,
    n_batch: 512,
    n_ubatch: 512,
    n_parallel: 1,
    n_gpu_layers: 0,
    n_threads: threads,
  };
}
