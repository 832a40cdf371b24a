import type { LocalCopy, MediaBytes } from "./mediaBytes";
import type { MediaMeta } from "./mediaCache";

/** An in-memory meta store. */
export function memoryMeta(): MediaMeta & { data: Map<string, string> } {
  const data = new Map<string, string>();
  return {
    data,
    getMeta: (key) => Promise.resolve(data.get(key) ?? null),
    setMeta: (key, text) => {
      data.set(key, text);
      return Promise.resolve();
    },
  };
}

/** In-memory bytes whose downloads make a blob of the size the address names (`…?size=N`). */
export function memoryBytes(): MediaBytes & { data: Map<string, Blob>; downloads: string[] } {
  const data = new Map<string, Blob>();
  const downloads: string[] = [];
  const write = (key: string, blob: Blob): Promise<number> => {
    data.set(key, blob);
    return Promise.resolve(blob.size);
  };
  return {
    data,
    downloads,
    write,
    download: (key, url, mime) => {
      downloads.push(key);
      const size = Number(new URL(url).searchParams.get("size") ?? "1");
      return write(key, new Blob([new Uint8Array(size)], { type: mime }));
    },
    read: (key): Promise<LocalCopy | null> => {
      const blob = data.get(key);
      return Promise.resolve(blob ? { blob } : null);
    },
    remove: (key) => {
      data.delete(key);
      return Promise.resolve();
    },
    clear: () => {
      data.clear();
      return Promise.resolve();
    },
  };
}
