import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { clientOfUserAgent } from "./clientOfUserAgent.js";

const WRITE_EVERY_MS = 60_000;

/** The UTC day of a time, as YYYY-MM-DD. */
export function utcDay(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/**
 * Wraps the session reader so each signed-in request counts towards its user's activity of the
 * day; a user's rows are written at most once a minute, so busy clients cost one write.
 */
export function recordingActivity(read: SessionReader, db: Db, now: () => number): SessionReader {
  const lastWrite = new Map<string, number>();
  const touchDay = db.prepare(
    `INSERT INTO user_activity (user_id, day, platform, events, last_at) VALUES (?, ?, ?, 1, ?)
     ON CONFLICT (user_id, day, platform) DO UPDATE SET events = events + 1, last_at = excluded.last_at`,
  );
  const touchSession = db.prepare(
    `INSERT INTO session_clients (session_id, user_id, platform, version, last_seen)
     SELECT ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM "session" WHERE id = ?)
     ON CONFLICT (session_id) DO UPDATE SET last_seen = excluded.last_seen`,
  );
  return (headers) => {
    const caller = read(headers);
    if (!caller) return caller;
    const at = now();
    const previous = lastWrite.get(caller.sessionId);
    if (previous !== undefined && at - previous < WRITE_EVERY_MS) return caller;
    lastWrite.set(caller.sessionId, at);
    if (lastWrite.size > 50_000) lastWrite.clear();
    const { platform, version } = clientOfUserAgent(headers.get("user-agent"));
    db.transaction(() => {
      touchDay.run(caller.userId, utcDay(at), platform, at);
      touchSession.run(caller.sessionId, caller.userId, platform, version, at, caller.sessionId);
    })();
    return caller;
  };
}
