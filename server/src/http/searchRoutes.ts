import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { clampLimit, searchPages } from "../search/pageSearchQuery.js";
import { requireCaller } from "./caller.js";
import { perAccountRateLimit } from "./perAccountRateLimit.js";

/** Searches one signed-in user may run per minute; the switcher asks at most once per pause. */
export const SEARCH_RATE_PER_MINUTE = 300;

/** GET /api/pages/search: the caller's readable pages that match a query. */
export function registerSearchRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db },
): void {
  const { readSession, db } = deps;
  app.get<{ Querystring: { q?: unknown; limit?: unknown } }>(
    "/api/pages/search",
    {
      config: {
        rateLimit: perAccountRateLimit(readSession, SEARCH_RATE_PER_MINUTE),
      },
    },
    async (request, reply) => {
      const caller = requireCaller(readSession, request, reply);
      if (!caller) return reply;
      reply.header("cache-control", "no-store");
      const q = typeof request.query.q === "string" ? request.query.q : "";
      return { results: searchPages(db, caller.userId, q, clampLimit(request.query.limit)) };
    },
  );
}
