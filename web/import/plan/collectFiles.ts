import { ImportError } from "../../editor/import/importStats";
import { readZip, type ArchiveMedia } from "../reading/readZip";
import { PAGE_FILE, normalisePath } from "./importPaths";

/** The most one picked file may hold (200 MB). */
export const MAX_IMPORT_BYTES = 209715200;

/** A file the user picked. */
export interface PickedFile {
  name: string;
  data: Uint8Array;
}

/** Text files and media of every picked file together. */
export interface CollectedFiles {
  texts: { path: string; data: Uint8Array }[];
  media: Map<string, ArchiveMedia>;
  zipped: boolean;
}

/** Reads the picked files: archives are opened, pages and tables kept, anything else refused. */
export function collectFiles(files: readonly PickedFile[]): CollectedFiles {
  for (const file of files) {
    if (file.data.length > MAX_IMPORT_BYTES) throw new ImportError("too-large");
  }
  const collected: CollectedFiles = { texts: [], media: new Map(), zipped: false };
  for (const file of files) {
    const name = normalisePath(file.name);
    if (/\.zip$/i.test(name)) {
      const contents = readZip(file.data);
      collected.zipped = true;
      for (const text of contents.files) {
        collected.texts.push({ path: normalisePath(text.path), data: text.data });
      }
      for (const media of contents.media) {
        const path = normalisePath(media.path);
        if (!collected.media.has(path)) collected.media.set(path, { ...media, path });
      }
    } else if (PAGE_FILE.test(name) || /\.csv$/i.test(name)) {
      collected.texts.push({ path: name, data: file.data });
    } else throw new ImportError("unsupported");
  }
  return collected;
}
