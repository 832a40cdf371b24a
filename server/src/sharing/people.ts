import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** Someone as the sharing routes show them. */
export interface Person {
  id: string;
  name: string;
  handle: string | null;
  email: string;
}

const PERSON_COLUMNS = `id, name, handle, email`;

/** One account, or null. */
export function personById(db: Db, id: string): Person | null {
  return (
    statement<[string], Person>(db, `SELECT ${PERSON_COLUMNS} FROM "user" WHERE id = ?`).get(id) ??
    null
  );
}

/** The account with this username, or null. */
export function personByHandle(db: Db, handle: string): Person | null {
  return (
    statement<[string], Person>(db, `SELECT ${PERSON_COLUMNS} FROM "user" WHERE handle = ?`).get(
      handle,
    ) ?? null
  );
}

/** The account with this e-mail (compared without case), or null. */
export function personByEmail(db: Db, email: string): Person | null {
  return (
    statement<[string], Person>(
      db,
      `SELECT ${PERSON_COLUMNS} FROM "user" WHERE lower(email) = lower(?)`,
    ).get(email) ?? null
  );
}

/** Connects two people both ways (they then suggest each other when inviting). */
export function connect(db: Db, a: string, b: string, now: number): void {
  const insert = statement(
    db,
    `INSERT INTO connections (user_id, other_id, created_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING`,
  );
  insert.run(a, b, now);
  insert.run(b, a, now);
}

/** The people a user works with, most recently connected first, leaving out those they blocked. */
export function connectedPeople(db: Db, userId: string): Person[] {
  return statement<[string, string], Person>(
    db,
    `SELECT u.id, u.name, u.handle, u.email FROM connections c JOIN "user" u ON u.id = c.other_id
      WHERE c.user_id = ? AND NOT EXISTS (
        SELECT 1 FROM user_blocks b WHERE b.blocker_id = ? AND b.blocked_id = u.id)
      ORDER BY c.created_at DESC, u.name`,
  ).all(userId, userId);
}

/**
 * Forgets the connection between two people on both sides, so their next invite to each other
 * needs an accept again; memberships stay. False when they were not connected.
 */
export function disconnect(db: Db, userId: string, otherId: string): boolean {
  const { changes } = statement(
    db,
    `DELETE FROM connections
      WHERE (user_id = ? AND other_id = ?) OR (user_id = ? AND other_id = ?)`,
  ).run(userId, otherId, otherId, userId);
  return changes > 0;
}

const EMAIL_RE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** An invitation's identifier: "@username" or an e-mail address; null for anything else. */
export function parseIdentifier(
  text: string,
): { kind: "handle"; handle: string } | { kind: "email"; email: string } | null {
  const trimmed = text.trim();
  if (/^@[a-z0-9-]{1,30}$/i.test(trimmed))
    return { kind: "handle", handle: trimmed.slice(1).toLowerCase() };
  if (trimmed.length <= 254 && EMAIL_RE.test(trimmed))
    return { kind: "email", email: trimmed.toLowerCase() };
  return null;
}
