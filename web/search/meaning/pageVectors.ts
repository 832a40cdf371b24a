import { fromBase64 } from "../../sync/base64";

/** The chunk vectors of one page, as the server's feed delivers them and the device stores them. */
export interface PageVectors {
  id: string;
  seq: number;
  model: string;
  dims: number;
  /** Every chunk's vector, one after another, as signed bytes. */
  vectors: Int8Array;
  starts: number[];
  ends: number[];
  headings: string[];
}

export interface FeedChunk {
  index: number;
  vector: string;
  start: number;
  end: number;
  heading: string;
}

export interface FeedPage {
  id: string;
  seq: number;
  model: string;
  chunks: FeedChunk[];
}

function decodeVector(text: unknown, dims: number): Int8Array | null {
  if (typeof text !== "string") return null;
  try {
    const bytes = fromBase64(text);
    return bytes.length === dims ? new Int8Array(bytes.buffer, bytes.byteOffset, dims) : null;
  } catch {
    return null;
  }
}

/** A feed page as page vectors; a chunk whose vector is not exactly `dims` bytes is left out. */
export function pageVectorsFromFeed(page: FeedPage, dims: number): PageVectors {
  const kept: { vector: Int8Array; chunk: FeedChunk }[] = [];
  for (const chunk of [...page.chunks].sort((a, b) => a.index - b.index)) {
    const vector = decodeVector(chunk.vector, dims);
    if (vector) kept.push({ vector, chunk });
  }
  const vectors = new Int8Array(kept.length * dims);
  kept.forEach(({ vector }, i) => vectors.set(vector, i * dims));
  return {
    id: page.id,
    seq: page.seq,
    model: page.model,
    dims,
    vectors,
    starts: kept.map(({ chunk }) => chunk.start),
    ends: kept.map(({ chunk }) => chunk.end),
    headings: kept.map(({ chunk }) => chunk.heading),
  };
}
