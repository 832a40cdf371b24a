const WORD = /[\p{L}\p{N}]+/gu;

// FNV-1a: stable across engines, so the server's and the device's fakes agree.
function hash(word: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < word.length; i++) {
    h ^= word.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  return h >>> 0;
}

/**
 * A deterministic bag-of-words vector: each word adds ±1 at a bucket picked by its hash. Texts
 * sharing words point the same way, which is all tests of the search plumbing need of a model.
 */
export function hashedEmbedding(text: string, dims: number): Float32Array {
  const vector = new Float32Array(dims);
  for (const [word] of text.toLowerCase().matchAll(WORD)) {
    const h = hash(word);
    const bucket = h % dims;
    vector[bucket] = (vector[bucket] ?? 0) + (h & 0x80000000 ? -1 : 1);
  }
  return vector;
}
