/** The folder (or cache) that holds the embedding model on this device. */
export const MODEL_FOLDER = "pagewell-models";

/**
 * A file being written. What it holds becomes visible under its name only on `commit`; until
 * then, and after `discard`, whatever the name held before stays as it was. That is what lets a
 * download replace a model only once the new file has passed its checks.
 */
export interface ModelWriter {
  write(bytes: Uint8Array): Promise<void>;
  commit(): Promise<void>;
  discard(): Promise<void>;
}

/** Where the device keeps model files, by plain file name. */
export interface ModelStorage {
  create(name: string): Promise<ModelWriter>;
  read(name: string): Promise<Blob | null>;
  remove(name: string): Promise<void>;
}

const isNotFound = (error: unknown) =>
  error instanceof DOMException && (error.name === "NotFoundError" || error.name === "TypeError");

const hasWritableFiles = () =>
  typeof navigator !== "undefined" &&
  typeof navigator.storage?.getDirectory === "function" &&
  typeof FileSystemFileHandle !== "undefined" &&
  "createWritable" in FileSystemFileHandle.prototype;

/**
 * The origin-private file system. A writable stream writes aside and swaps its content in on
 * close, and drops it on abort, so commit and discard map onto them directly.
 */
async function fileSystemStorage(): Promise<ModelStorage> {
  const root = await navigator.storage.getDirectory();
  const folder = await root.getDirectoryHandle(MODEL_FOLDER, { create: true });
  return {
    async create(name) {
      const handle = await folder.getFileHandle(name, { create: true });
      const stream = await handle.createWritable({ keepExistingData: false });
      return {
        write: (bytes) => stream.write(bytes as Uint8Array<ArrayBuffer>),
        commit: () => stream.close(),
        discard: () => stream.abort(),
      };
    },
    async read(name) {
      try {
        return await (await folder.getFileHandle(name)).getFile();
      } catch (error) {
        if (isNotFound(error)) return null;
        throw error;
      }
    },
    async remove(name) {
      try {
        await folder.removeEntry(name);
      } catch (error) {
        if (!isNotFound(error)) throw error;
      }
    },
  };
}

/**
 * Cache entries need an http(s) address. On a web origin the key is the origin's own path; the
 * desktop window's app scheme is not http, so there the same path hangs off a fixed local one.
 */
function cacheKey(name: string): string {
  const base = /^https?:$/.test(globalThis.location?.protocol ?? "")
    ? globalThis.location.href
    : "https://localhost/";
  return new URL(`/${MODEL_FOLDER}/${name}`, base).href;
}

/**
 * Cache Storage, where the origin-private files cannot be written. A put stores its entry only
 * once the whole body has been read, and rejects without touching the entry when the body
 * fails, so the body is streamed in and failing it is the discard.
 */
async function cacheStorage(): Promise<ModelStorage> {
  const cache = await caches.open(MODEL_FOLDER);
  return {
    async create(name) {
      const { readable, writable } = new TransformStream<Uint8Array, Uint8Array>();
      const writer = writable.getWriter();
      const stored = cache.put(cacheKey(name), new Response(readable));
      // A put that fails early stops reading the body; failing the stream stops the writes too.
      stored.catch((error: unknown) => writer.abort(error).catch(() => {}));
      return {
        async write(bytes) {
          await writer.ready;
          await writer.write(bytes);
        },
        async commit() {
          await writer.close();
          await stored;
        },
        async discard() {
          await writer.abort(new DOMException("The write was dropped.", "AbortError"));
          await stored.catch(() => {});
        },
      };
    },
    async read(name) {
      const response = await cache.match(cacheKey(name));
      return response ? response.blob() : null;
    },
    async remove(name) {
      await cache.delete(cacheKey(name));
    },
  };
}

/** The best storage this browser offers for model files, or null when it offers none. */
export async function browserModelStorage(): Promise<ModelStorage | null> {
  if (hasWritableFiles()) {
    try {
      return await fileSystemStorage();
    } catch {
      // Some engines list the API but refuse it (private windows): fall back to the cache.
    }
  }
  if (typeof caches !== "undefined") return cacheStorage();
  return null;
}
