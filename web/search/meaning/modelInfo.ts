/** The embedding model a device may keep for searching by meaning offline. */
export interface ModelInfo {
  repo: string;
  file: string;
  revision: string;
  sha256: string;
  size: number;
  dims: number;
  queryPrompt: string;
  urls: string[];
}

const SHA256_PATTERN = /^[0-9a-f]{64}$/;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isCount = (value: unknown): value is number =>
  typeof value === "number" && Number.isSafeInteger(value) && value > 0;

function downloadUrls(record: Record<string, unknown>): string[] {
  if (Array.isArray(record.urls)) {
    return record.urls.filter((url): url is string => typeof url === "string" && url !== "");
  }
  return typeof record.url === "string" && record.url !== "" ? [record.url] : [];
}

/** The model info in a server's model record, or null when any part of it is missing or malformed. */
export function modelInfoFromServer(value: unknown): ModelInfo | null {
  if (!isRecord(value)) return null;
  const { repo, file, revision, sha256, size, dims, prompts } = value;
  if (typeof repo !== "string" || typeof file !== "string" || typeof revision !== "string") {
    return null;
  }
  if (typeof sha256 !== "string" || !SHA256_PATTERN.test(sha256)) return null;
  if (!isCount(size) || !isCount(dims)) return null;
  const queryPrompt = isRecord(prompts) ? prompts.query : undefined;
  if (typeof queryPrompt !== "string" || !queryPrompt.includes("{query}")) return null;
  const urls = downloadUrls(value);
  if (urls.length === 0) return null;
  return { repo, file, revision, sha256, size, dims, queryPrompt, urls };
}

/** The text the model embeds for a query: the prompt around it, white space collapsed. */
export function queryInput(prompt: string, query: string): string {
  return prompt.split("{query}").join(query).replace(/\s+/g, " ").trim();
}

/** The first `dims` values scaled to unit length; the model's own width may be larger. */
export function truncateAndNormalize(vector: ArrayLike<number>, dims: number): Float32Array {
  if (vector.length < dims) {
    throw new Error(`embedding has ${vector.length} values, need ${dims}`);
  }
  let sum = 0;
  for (let i = 0; i < dims; i++) sum += (vector[i] ?? 0) ** 2;
  const length = Math.sqrt(sum);
  if (!(length > 0) || !Number.isFinite(length)) throw new Error("embedding has no length");
  const unit = new Float32Array(dims);
  for (let i = 0; i < dims; i++) unit[i] = (vector[i] ?? 0) / length;
  return unit;
}
