import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** A reminder the server will turn into a notification at its time. */
export interface ClaimRow {
  page_id: string;
  reminder_id: string;
  user_id: string;
  at: number;
  text: string;
}

/**
 * Stores a claim. `ifAbsent` keeps an existing claim as it is; otherwise the claim takes the new
 * time and person and is armed again even when it had fired.
 */
export function saveClaim(db: Db, claim: ClaimRow, ifAbsent: boolean, now: number): void {
  const conflict = ifAbsent
    ? "DO NOTHING"
    : "DO UPDATE SET user_id = excluded.user_id, at = excluded.at, text = excluded.text, fired_at = NULL";
  statement(
    db,
    `INSERT INTO reminder_claims (page_id, reminder_id, user_id, at, text, created_at)
     VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (page_id, reminder_id) ${conflict}`,
  ).run(claim.page_id, claim.reminder_id, claim.user_id, claim.at, claim.text, now);
}

/** The earliest time a waiting claim is due, or null when none waits. */
export function nextDueAt(db: Db): number | null {
  return (
    statement<[], { at: number | null }>(
      db,
      "SELECT min(at) AS at FROM reminder_claims WHERE fired_at IS NULL",
    ).get()?.at ?? null
  );
}

/** The waiting claims due at `now`, oldest first. */
export function dueClaims(db: Db, now: number, limit: number): ClaimRow[] {
  return statement<[number, number], ClaimRow>(
    db,
    `SELECT page_id, reminder_id, user_id, at, text FROM reminder_claims
     WHERE fired_at IS NULL AND at <= ? ORDER BY at LIMIT ?`,
  ).all(now, limit);
}

/** One claim, or null. */
export function findClaim(db: Db, pageId: string, reminderId: string): ClaimRow | null {
  return (
    statement<[string, string], ClaimRow>(
      db,
      `SELECT page_id, reminder_id, user_id, at, text FROM reminder_claims
       WHERE page_id = ? AND reminder_id = ?`,
    ).get(pageId, reminderId) ?? null
  );
}

/** Marks a claim fired. */
export function markFired(db: Db, claim: ClaimRow, now: number): void {
  statement(
    db,
    "UPDATE reminder_claims SET fired_at = ? WHERE page_id = ? AND reminder_id = ?",
  ).run(now, claim.page_id, claim.reminder_id);
}

/** Arms a claim again for a new time. */
export function rearm(db: Db, claim: ClaimRow, at: number): void {
  statement(
    db,
    "UPDATE reminder_claims SET at = ?, fired_at = NULL WHERE page_id = ? AND reminder_id = ?",
  ).run(at, claim.page_id, claim.reminder_id);
}

/** Forgets a claim. */
export function dropClaim(db: Db, claim: ClaimRow): void {
  statement(db, "DELETE FROM reminder_claims WHERE page_id = ? AND reminder_id = ?").run(
    claim.page_id,
    claim.reminder_id,
  );
}

/** The person's waiting claims, soonest first. */
export function upcomingClaims(db: Db, userId: string, limit: number): ClaimRow[] {
  return statement<[string, number], ClaimRow>(
    db,
    `SELECT page_id, reminder_id, user_id, at, text FROM reminder_claims
     WHERE user_id = ? AND fired_at IS NULL ORDER BY at LIMIT ?`,
  ).all(userId, limit);
}
