import type { ArchiveSink } from "./zip/zipStreamWriter";

/** The browser sink folds its chunks into one file object every this many bytes. */
export const FOLD_BYTES = 16777216;
/** How long a finished archive's object address lives after the download starts. */
export const DOWNLOAD_URL_LIFETIME_MS = 60000;

export interface BrowserArchiveSink extends ArchiveSink {
  finish(): Promise<void>;
  abort(): Promise<void>;
}

/**
 * Collects an archive in the browser and hands it over as a download. Chunks are folded into
 * one file object every 16 MiB, so a large archive is never thousands of small pieces.
 */
export function browserArchiveSink(
  name: string,
  doc: Document = document,
  setTimer: (callback: () => void, ms: number) => unknown = setTimeout,
): BrowserArchiveSink & { folds(): number } {
  let file = new Blob([], { type: "application/zip" });
  let chunks: Uint8Array[] = [];
  let pending = 0;
  let folds = 0;
  const fold = () => {
    file = new Blob([file, ...(chunks as BlobPart[])], { type: "application/zip" });
    chunks = [];
    pending = 0;
    folds += 1;
  };
  return {
    async write(bytes) {
      chunks.push(bytes);
      pending += bytes.length;
      if (pending >= FOLD_BYTES) fold();
    },
    async finish() {
      fold();
      const url = URL.createObjectURL(file);
      const link = doc.createElement("a");
      link.href = url;
      link.download = name;
      link.rel = "noopener";
      link.style.display = "none";
      doc.body.append(link);
      link.click();
      link.remove();
      setTimer(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
    },
    async abort() {
      chunks = [];
      pending = 0;
      file = new Blob([], { type: "application/zip" });
    },
    folds: () => folds,
  };
}
