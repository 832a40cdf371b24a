import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import { handleHolder } from "../auth/handleStore.js";
import { HANDLE_TAKEN_MESSAGE, handleRefusal } from "../auth/handleRules.js";
import { normalizeHandle } from "../../../web/workspace/account/handle/handleRules.js";
import type { BetaTesters } from "../config.js";
import type { Db } from "../db/database.js";
import { requireCaller } from "./caller.js";
import { fetchHeaders } from "./fetchHeaders.js";

/** Features a client may switch on; all are still in beta, so only beta testers get them. */
export const BETA_FEATURES = [
  "inkView",
  "reminders",
  "templates",
  "dailyNote",
  "workspaceExport",
  "typedTables",
  "webClipper",
  "menuBar",
] as const;

/**
 * Whether an account gets the beta features: administrators always do, others when their row is
 * marked or the server's setting names them.
 */
export function betaTesterCheck(
  db: Db,
  betaTesters: BetaTesters,
): (userId: string, marked: boolean) => boolean {
  const rowOf = db.prepare<[string], { email: string; isAdmin: number }>(
    `SELECT email, "isAdmin" FROM "user" WHERE id = ?`,
  );
  return (userId, marked) => {
    if (marked || betaTesters === "all") return true;
    const row = rowOf.get(userId);
    if (!row) return false;
    return row.isAdmin === 1 || betaTesters.has(row.email.toLowerCase());
  };
}

/**
 * Sign-in options, username checks and feature switches. Features only shape what the client
 * offers; no right of any route here or elsewhere depends on them.
 */
export function registerAccountRoutes(
  app: FastifyInstance,
  readSession: SessionReader,
  db: Db,
  betaTesters: BetaTesters,
): void {
  const isBetaTester = betaTesterCheck(db, betaTesters);

  app.get("/api/auth-config", async () => ({ google: false, apple: false }));

  app.get(
    "/api/handles/check",
    { config: { rateLimit: { max: 60, timeWindow: "1 minute" } } },
    async (request) => {
      const raw = (request.query as { handle?: unknown }).handle;
      const handle = normalizeHandle(typeof raw === "string" ? raw : "");
      const refusal = handleRefusal(handle);
      if (refusal) {
        return {
          available: false,
          reason: refusal.code === "USERNAME_RESERVED" ? "reserved" : "invalid",
          message: refusal.message,
        };
      }
      const owner = handleHolder(db, handle);
      if (!owner) return { available: true };
      // Works signed out too (the sign-up form asks); a signed-in user's own name is free to keep.
      const caller = readSession(fetchHeaders(request));
      if (caller?.userId === owner) return { available: true };
      return { available: false, reason: "taken", message: HANDLE_TAKEN_MESSAGE };
    },
  );

  app.get("/api/features", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const beta = isBetaTester(caller.userId, caller.betaTester);
    return {
      enabled: beta ? [...BETA_FEATURES] : [],
      beta,
      betaOnly: beta ? [...BETA_FEATURES] : [],
    };
  });
}
