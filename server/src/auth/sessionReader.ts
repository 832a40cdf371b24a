import crypto from "node:crypto";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { hashSessionToken } from "./hashedSessionTokens.js";

/** The signed-in user behind a request. */
export interface Caller {
  userId: string;
  name: string;
  handle: string | null;
  sessionId: string;
  /** When the session ends unless the accounts library extends it, in epoch milliseconds. */
  expiresAt: number;
  betaTester: boolean;
}

/** Reads the session a request carries; null when it has none that is valid now. */
export type SessionReader = (headers: Headers) => Caller | null;

const SESSION_COOKIES = ["better-auth.session_token", "__Secure-better-auth.session_token"];

function cookieValue(header: string | null): string | null {
  if (!header) return null;
  for (const part of header.split(";")) {
    const [name, ...rest] = part.trim().split("=");
    if (name && SESSION_COOKIES.includes(name)) {
      try {
        return decodeURIComponent(rest.join("="));
      } catch {
        return null;
      }
    }
  }
  return null;
}

function presentedToken(headers: Headers): string | null {
  const authorization = headers.get("authorization");
  if (authorization?.startsWith("Bearer ")) return authorization.slice(7).trim();
  return cookieValue(headers.get("cookie"));
}

function signatureMatches(secret: string, token: string, signature: string): boolean {
  const expected = crypto.createHmac("sha256", secret).update(token).digest();
  const given = Buffer.from(signature.replace(/-/g, "+").replace(/_/g, "/"), "base64");
  return given.length === expected.length && crypto.timingSafeEqual(given, expected);
}

/**
 * Checks the signed session token of a cookie or bearer header against the stored hashes.
 * Every API call and live frame needs this, so it is one query instead of a round through the
 * accounts library; the library still issues, refreshes and revokes the sessions.
 */
export function createSessionReader(db: Db, secret: string, now: () => Date): SessionReader {
  return (headers) => {
    const signed = presentedToken(headers);
    const dot = signed?.lastIndexOf(".") ?? -1;
    if (!signed || dot <= 0) return null;
    const token = signed.slice(0, dot);
    if (!signatureMatches(secret, token, signed.slice(dot + 1))) return null;
    const row = statement<
      [string, string],
      {
        sessionId: string;
        expiresAt: string;
        userId: string;
        name: string;
        handle: string | null;
        betaTester: number;
      }
    >(
      db,
      `SELECT s.id AS sessionId, s."expiresAt" AS expiresAt, u.id AS userId, u.name AS name,
              u.handle AS handle, u."betaTester" AS betaTester
         FROM "session" s JOIN "user" u ON u.id = s."userId"
        WHERE s.token = ? AND s."expiresAt" > ?`,
    ).get(hashSessionToken(token), now().toISOString());
    return row
      ? { ...row, expiresAt: Date.parse(row.expiresAt), betaTester: row.betaTester === 1 }
      : null;
  };
}
