import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/**
 * Who holds a username: its present owner, or the account that gave it up. A released name
 * stays with its old owner so that links made with it can never lead to someone else's pages.
 */
export function handleHolder(db: Db, handle: string): string | null {
  const row = statement<[string, string], { id: string }>(
    db,
    `SELECT id FROM "user" WHERE handle = ?
     UNION ALL SELECT user_id AS id FROM handle_history WHERE handle = ? LIMIT 1`,
  ).get(handle, handle);
  return row?.id ?? null;
}

/** The user's username, or null when they have none. */
export function currentHandle(db: Db, userId: string): string | null {
  return (
    statement<[string], { handle: string | null }>(
      db,
      `SELECT handle FROM "user" WHERE id = ?`,
    ).get(userId)?.handle ?? null
  );
}

/**
 * Gives the user a username (normalised and checked by the caller); false when someone else
 * holds it. The name it replaces stays reserved to the user.
 */
export function changeHandle(db: Db, userId: string, handle: string, now: number): boolean {
  return db.transaction(() => {
    const holder = handleHolder(db, handle);
    if (holder !== null && holder !== userId) return false;
    const old = currentHandle(db, userId);
    if (old === handle) return true;
    if (old !== null) {
      statement(
        db,
        `INSERT INTO handle_history (handle, user_id, released_at) VALUES (?, ?, ?)
           ON CONFLICT (handle) DO NOTHING`,
      ).run(old, userId, now);
    }
    statement(db, "DELETE FROM handle_history WHERE handle = ?").run(handle);
    statement(db, `UPDATE "user" SET handle = ?, "updatedAt" = ? WHERE id = ?`).run(
      handle,
      new Date(now).toISOString(),
      userId,
    );
    return true;
  })();
}
