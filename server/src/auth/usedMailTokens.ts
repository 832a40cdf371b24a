import crypto from "node:crypto";
import type { Db } from "../db/database.js";

/**
 * Marks a signed mail token as used. Signed tokens stay valid until they expire, so this table is
 * what makes each one work once; rows are dropped once the token could no longer verify anyway.
 */
export function claimMailToken(db: Db, token: string, expiresAt: number, now: number): boolean {
  const hash = crypto.createHash("sha256").update(token, "utf8").digest("base64url");
  db.prepare("DELETE FROM used_mail_tokens WHERE expires_at < ?").run(now);
  const result = db
    .prepare("INSERT OR IGNORE INTO used_mail_tokens (token_hash, expires_at) VALUES (?, ?)")
    .run(hash, expiresAt);
  return result.changes === 1;
}
