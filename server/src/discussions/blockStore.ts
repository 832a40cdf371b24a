import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import type { PersonView } from "./discussionStore.js";

/** The people a user blocked, newest first. */
export function listBlocks(db: Db, blockerId: string): (PersonView & { blockedAt: string })[] {
  return statement<[string], PersonView & { created_at: number }>(
    db,
    `SELECT u.id, u.name, u.handle, u.image, b.created_at FROM user_blocks b
       JOIN "user" u ON u.id = b.blocked_id WHERE b.blocker_id = ? ORDER BY b.created_at DESC`,
  )
    .all(blockerId)
    .map(({ created_at, ...person }) => ({
      ...person,
      blockedAt: new Date(created_at).toISOString(),
    }));
}

/** Blocks a person, declining their open invitations; blocking again keeps the first time. */
export function addBlock(db: Db, blockerId: string, blockedId: string, now: number): void {
  statement(
    db,
    `INSERT INTO user_blocks (blocker_id, blocked_id, created_at) VALUES (?, ?, ?)
       ON CONFLICT DO NOTHING`,
  ).run(blockerId, blockedId, now);
  statement(db, "DELETE FROM invitations WHERE inviter_id = ? AND invitee_id = ?").run(
    blockedId,
    blockerId,
  );
}

/** Unblocks a person; nothing happens when they were not blocked. */
export function removeBlock(db: Db, blockerId: string, blockedId: string): void {
  statement(db, "DELETE FROM user_blocks WHERE blocker_id = ? AND blocked_id = ?").run(
    blockerId,
    blockedId,
  );
}

/** True when `blockerId` blocked `blockedId`. */
export function hasBlocked(db: Db, blockerId: string, blockedId: string): boolean {
  return (
    statement(db, "SELECT 1 FROM user_blocks WHERE blocker_id = ? AND blocked_id = ?").get(
      blockerId,
      blockedId,
    ) !== undefined
  );
}

/** True when the person exists. */
export function userExists(db: Db, id: string): boolean {
  return statement(db, `SELECT 1 FROM "user" WHERE id = ?`).get(id) !== undefined;
}
