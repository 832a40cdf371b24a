import { ImportError } from "../../editor/import/importStats";
import { extractZipEntry, listZipEntries, type ZipEntry } from "./zipEntries";

/** The most text one picked ZIP and the ZIPs inside it may inflate to. */
export const MAX_INFLATED_BYTES = 1073741824;
/** How many levels of ZIPs are opened, the picked one included; deeper ones are only counted. */
export const MAX_ZIP_LEVELS = 3;
/** Names of image files. */
export const IMAGE_FILE = /\.(?:png|jpe?g|gif|webp|svg|bmp|tiff?|heic|avif|ico)$/i;

const TEXT_FILE = /\.(?:md|markdown|html?|csv|zip)$/i;
const MANIFEST = /^(?:[^/]+\/)?manifest\.json$/i;
const JUNK_SEGMENT = /(?:^|\/)(?:__MACOSX|\.DS_Store)/;

/** A text file taken out of an archive. */
export interface ArchiveFile {
  path: string;
  data: Uint8Array;
}

/** A file left in the archive until it is needed. */
export interface ArchiveMedia {
  path: string;
  /** The size the archive declares. */
  size: number;
  /** Its bytes; more than `limit` real bytes is "too-large", more than declared "corrupt". */
  extract: (limit?: number) => Uint8Array;
}

/** What `readZip` takes out of an archive. */
export interface ZipContents {
  files: ArchiveFile[];
  media: ArchiveMedia[];
  images: string[];
  otherFiles: number;
}

/** True when the bytes begin like a ZIP archive (a local file header or an empty archive). */
export function isZip(bytes: Uint8Array): boolean {
  return (
    bytes.length >= 4 &&
    bytes[0] === 0x50 &&
    bytes[1] === 0x4b &&
    (bytes[2] === 0x03 || bytes[2] === 0x05)
  );
}

/**
 * Reads a picked ZIP archive in memory: its pages, tables and manifest are inflated, everything
 * else is listed for later. Text, counted by the bytes actually inflated, is capped across the
 * archive and its nested ZIPs; any damage is "corrupt".
 */
export function readZip(bytes: Uint8Array): ZipContents {
  if (!isZip(bytes)) throw new ImportError("not-zip");
  const contents: ZipContents = { files: [], media: [], images: [], otherFiles: 0 };
  let inflated = 0;
  const take = (data: Uint8Array, entry: ZipEntry): Uint8Array => {
    const out = wrap(() => extractZipEntry(data, entry, MAX_INFLATED_BYTES - inflated));
    inflated += out.length;
    return out;
  };
  const open = (data: Uint8Array, level: number): void => {
    const entries = wrap(() => listZipEntries(data));
    const texts: ZipEntry[] = [];
    let declared = inflated;
    for (const entry of entries) {
      const name = entry.name;
      if (name.endsWith("/") || JUNK_SEGMENT.test(name)) continue;
      if (TEXT_FILE.test(name) || (level === 0 && MANIFEST.test(name))) {
        declared += entry.size;
        if (declared > MAX_INFLATED_BYTES) throw new ImportError("too-large");
        texts.push(entry);
        continue;
      }
      contents.media.push({
        path: name,
        size: entry.size,
        extract: (limit) => {
          if (limit !== undefined && entry.size > limit) throw new ImportError("too-large");
          return wrap(() => extractZipEntry(data, entry, limit));
        },
      });
      if (IMAGE_FILE.test(name)) contents.images.push(name);
      else contents.otherFiles += 1;
    }
    for (const entry of texts) {
      const out = take(data, entry);
      if (!/\.zip$/i.test(entry.name)) contents.files.push({ path: entry.name, data: out });
      else if (level + 1 < MAX_ZIP_LEVELS && isZip(out)) open(out, level + 1);
      else contents.otherFiles += 1;
    }
  };
  open(bytes, 0);
  return contents;
}

function wrap<T>(work: () => T): T {
  try {
    return work();
  } catch (error) {
    if (error instanceof ImportError) throw error;
    throw new ImportError("corrupt");
  }
}
