import fs from "node:fs";
import path from "node:path";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** A stored media object's record. */
export interface MediaRow {
  id: string;
  owner_id: string;
  page_id: string;
  mime: string;
  size: number;
  filename: string;
}

/** Media bytes in the data folder, keyed by media id, with their records in the database. */
export interface MediaStore {
  /** Stores new bytes; false when the id is already taken. */
  put(row: MediaRow, bytes: Buffer, now: number): boolean;
  get(id: string): MediaRow | undefined;
  filePath(id: string): string;
}

const MEDIA_ID_RE = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** Opens the media store under the data folder. */
export function createMediaStore(db: Db, dataDir: string): MediaStore {
  const folder = path.join(dataDir, "media");
  fs.mkdirSync(folder, { recursive: true });
  const filePath = (id: string): string => {
    // Ids are checked before they become file names, so no path can leave the folder.
    if (!MEDIA_ID_RE.test(id)) throw new Error("Bad media id");
    return path.join(folder, id);
  };
  return {
    filePath,
    get: (id) =>
      MEDIA_ID_RE.test(id)
        ? statement<[string], MediaRow>(
            db,
            "SELECT id, owner_id, page_id, mime, size, filename FROM media WHERE id = ?",
          ).get(id)
        : undefined,
    put(row, bytes, now) {
      const file = filePath(row.id);
      const inserted = statement(
        db,
        `INSERT INTO media (id, owner_id, page_id, mime, size, filename, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING`,
      ).run(row.id, row.owner_id, row.page_id, row.mime, row.size, row.filename, now);
      if (inserted.changes === 0) return false;
      try {
        // Written under a temporary name and renamed, so a reader never sees half a file.
        fs.writeFileSync(`${file}.part`, bytes);
        fs.renameSync(`${file}.part`, file);
      } catch (error) {
        statement(db, "DELETE FROM media WHERE id = ?").run(row.id);
        throw error;
      }
      return true;
    },
  };
}
