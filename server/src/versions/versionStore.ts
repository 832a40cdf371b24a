import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** Versions kept per page; making one more drops the oldest. */
export const MAX_VERSIONS = 500;

/** Why a version was made apart from the timers. */
export type VersionReason = "restore" | "deletion";

/** One stored version, as this module reads and writes it. */
export interface VersionRow {
  seq: number;
  id: string;
  page_id: string;
  created_at: number;
  reason: VersionReason | null;
  title: string;
  editor_state: string;
  state_vector: Uint8Array;
  word_count: number;
  added: number | null;
  removed: number | null;
  title_changed: number;
  preview: string;
  /** JSON array of user ids. */
  authors: string;
}

/** The fields of a summary row, without the editor state. */
export type VersionSummaryRow = Omit<VersionRow, "editor_state" | "state_vector">;

const SUMMARY_COLUMNS = `seq, id, page_id, created_at, reason, title, word_count, added, removed,
  title_changed, preview, authors`;

export function insertVersion(db: Db, row: Omit<VersionRow, "seq">): void {
  statement(
    db,
    `INSERT INTO page_versions (id, page_id, created_at, reason, title, editor_state, state_vector,
       word_count, added, removed, title_changed, preview, authors)
     VALUES (@id, @page_id, @created_at, @reason, @title, @editor_state, @state_vector,
       @word_count, @added, @removed, @title_changed, @preview, @authors)`,
  ).run(row);
  statement(
    db,
    `DELETE FROM page_versions WHERE page_id = @page AND seq <= (
       SELECT seq FROM page_versions WHERE page_id = @page ORDER BY seq DESC LIMIT 1 OFFSET @keep)`,
  ).run({ page: row.page_id, keep: MAX_VERSIONS });
}

export function newestVersion(db: Db, pageId: string): VersionRow | undefined {
  return statement<[string], VersionRow>(
    db,
    "SELECT * FROM page_versions WHERE page_id = ? ORDER BY seq DESC LIMIT 1",
  ).get(pageId);
}

/** A page's versions, newest first, without their editor states. */
export function listVersionRows(db: Db, pageId: string): VersionSummaryRow[] {
  return statement<[string], VersionSummaryRow>(
    db,
    `SELECT ${SUMMARY_COLUMNS} FROM page_versions WHERE page_id = ? ORDER BY seq DESC`,
  ).all(pageId);
}

/** One version of one page; a version of another page is not found. */
export function findVersion(db: Db, pageId: string, id: string): VersionRow | undefined {
  return statement<[string, string], VersionRow>(
    db,
    "SELECT * FROM page_versions WHERE id = ? AND page_id = ?",
  ).get(id, pageId);
}

/** Notes that a user changed a page since its newest version. */
export function noteAuthor(db: Db, pageId: string, userId: string, now: number): void {
  statement(
    db,
    `INSERT INTO version_authors (page_id, user_id, first_at, last_at) VALUES (?, ?, ?, ?)
       ON CONFLICT (page_id, user_id) DO UPDATE SET last_at = excluded.last_at`,
  ).run(pageId, userId, now, now);
}

/** Who changed a page since its newest version, in the order they first did. */
export function pendingAuthors(db: Db, pageId: string): string[] {
  return statement<[string], { user_id: string }>(
    db,
    "SELECT user_id FROM version_authors WHERE page_id = ? ORDER BY first_at, user_id",
  )
    .all(pageId)
    .map((row) => row.user_id);
}

export function clearPendingAuthors(db: Db, pageId: string): void {
  statement(db, "DELETE FROM version_authors WHERE page_id = ?").run(pageId);
}

/** Pages with changes not yet in a version, with their first and last change times. */
export function pendingPages(db: Db): { page_id: string; first_at: number; last_at: number }[] {
  return statement<[], { page_id: string; first_at: number; last_at: number }>(
    db,
    `SELECT page_id, MIN(first_at) AS first_at, MAX(last_at) AS last_at
       FROM version_authors GROUP BY page_id`,
  ).all();
}

/** Display names of users by id; unknown ids are left out. */
export function userNames(db: Db, ids: readonly string[]): Map<string, string> {
  const names = new Map<string, string>();
  const lookup = statement<[string], { name: string }>(db, `SELECT name FROM "user" WHERE id = ?`);
  for (const id of new Set(ids)) {
    const row = lookup.get(id);
    if (row) names.set(id, row.name);
  }
  return names;
}
