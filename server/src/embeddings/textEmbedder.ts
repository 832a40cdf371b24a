/** A loaded embedding model: texts in, one vector each out. */
export interface TextEmbedder {
  /** The length of the vectors the model gives. */
  readonly width: number;
  embed(texts: readonly string[]): Promise<Float32Array[]>;
  close(): Promise<void>;
}

/** Loads the model file into a runner; the real one runs in a worker thread. */
export type LoadTextEmbedder = (modelFile: string) => Promise<TextEmbedder>;
