/** What a preview card shows of a linked page. */
export interface LinkMetadata {
  url: string;
  title: string;
  description: string;
  siteName: string;
  image: string | null;
  author?: { name: string; handle: string } | null;
  publishedAt?: string | null;
  details?: string | null;
}

/** Loads a link's metadata, usually from the server. */
export type MetadataLoader = (url: string) => Promise<LinkMetadata>;

/** Most URLs whose metadata is kept. */
export const METADATA_CACHE_SIZE = 100;

/** A per-URL cache of metadata loads that forgets failures so they can be retried. */
export interface MetadataCache {
  load: (url: string) => Promise<LinkMetadata>;
  has: (url: string) => boolean;
}

/** A metadata cache in front of a loader; without one every load fails with "offline". */
export function createMetadataCache(
  loader: MetadataLoader | undefined,
  size = METADATA_CACHE_SIZE,
): MetadataCache {
  const entries = new Map<string, Promise<LinkMetadata>>();
  return {
    has: (url) => entries.has(url),
    load(url) {
      const cached = entries.get(url);
      if (cached) return cached;
      if (!loader) return Promise.reject(new Error("offline"));
      if (entries.size >= size) {
        const oldest = entries.keys().next().value;
        if (oldest !== undefined) entries.delete(oldest);
      }
      const pending = loader(url);
      entries.set(url, pending);
      pending.catch(() => {
        if (entries.get(url) === pending) entries.delete(url);
      });
      return pending;
    },
  };
}
