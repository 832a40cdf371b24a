import type { MetaStore } from "./metaStore";

/** Meta-store key of the ids whose deletion the server has not confirmed yet. */
export const PURGE_QUEUE_KEY = "purge-queue";

/** Reads the purge queue; anything but an array of texts reads as empty. */
export async function readPurgeQueue(store: MetaStore): Promise<string[]> {
  const raw = await store.getMeta(PURGE_QUEUE_KEY);
  let value: unknown = raw;
  if (typeof raw === "string") {
    try {
      value = JSON.parse(raw);
    } catch {
      return [];
    }
  }
  return Array.isArray(value) && value.every((id) => typeof id === "string") ? value : [];
}

/** Stores the purge queue as a JSON array. */
export function writePurgeQueue(store: MetaStore, ids: readonly string[]): Promise<void> {
  return store.setMeta(PURGE_QUEUE_KEY, JSON.stringify(ids));
}
