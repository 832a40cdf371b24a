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

/** A media record with where its upload stands. */
export interface MediaRecord extends MediaRow {
  kind: string;
  /** "pending" until the uploaded bytes are complete, then "ready". */
  status: string;
}

/** Media bytes in the data folder, keyed by media id, with their records in the database. */
export interface MediaStore {
  /** Stores new bytes; false when the id is already taken. */
  put(row: MediaRow, bytes: Buffer, now: number): boolean;
  get(id: string): MediaRecord | undefined;
  /** The records of some ids, in no order. */
  getMany(ids: readonly string[]): MediaRecord[];
  /** Starts (or restarts) the caller's upload of an id. */
  begin(row: MediaRow & { kind: string }, now: number): void;
  /** Where an upload's bytes are written while they arrive. */
  partPath(id: string): string;
  /** Where an upload's received bytes wait for completion. */
  receivedPath(id: string): string;
  /** Moves received bytes into place and marks the media ready. */
  complete(id: string, now: number): void;
  filePath(id: string): string;
}

const MEDIA_ID_RE = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const COLUMNS = "id, owner_id, page_id, mime, size, filename, kind, status";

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
    partPath: (id) => `${filePath(id)}.part`,
    receivedPath: (id) => `${filePath(id)}.upload`,
    get: (id) =>
      MEDIA_ID_RE.test(id)
        ? statement<[string], MediaRecord>(db, `SELECT ${COLUMNS} FROM media WHERE id = ?`).get(id)
        : undefined,
    getMany(ids) {
      const valid = ids.filter((id) => MEDIA_ID_RE.test(id));
      if (valid.length === 0) return [];
      return statement<[string], MediaRecord>(
        db,
        `SELECT ${COLUMNS} FROM media WHERE id IN (SELECT value FROM json_each(?))`,
      ).all(JSON.stringify(valid));
    },
    begin(row, now) {
      filePath(row.id);
      statement(
        db,
        `INSERT INTO media (id, owner_id, page_id, mime, size, filename, created_at, kind, status)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending')
         ON CONFLICT (id) DO UPDATE SET page_id = excluded.page_id, mime = excluded.mime,
           size = excluded.size, filename = excluded.filename, kind = excluded.kind
         WHERE media.owner_id = excluded.owner_id AND media.status = 'pending'`,
      ).run(row.id, row.owner_id, row.page_id, row.mime, row.size, row.filename, now, row.kind);
    },
    complete(id, now) {
      fs.renameSync(`${filePath(id)}.upload`, filePath(id));
      statement(db, "UPDATE media SET status = 'ready', completed_at = ? WHERE id = ?").run(
        now,
        id,
      );
    },
    put(row, bytes, now) {
      const file = filePath(row.id);
      const inserted = statement(
        db,
        `INSERT INTO media (id, owner_id, page_id, mime, size, filename, created_at, kind, status,
           completed_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, 'image', 'ready', ?) ON CONFLICT (id) DO NOTHING`,
      ).run(row.id, row.owner_id, row.page_id, row.mime, row.size, row.filename, now, now);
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
