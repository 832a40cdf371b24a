import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import { backlinksOf } from "../backlinks/pageLinkIndex.js";
import type { Db } from "../db/database.js";
import { NO_ACCESS_MESSAGE, resolveAccess } from "../sync/access.js";
import { parseDocId } from "../sync/docIds.js";
import { documentOwner } from "../versions/serverUpdate.js";
import { requireCaller } from "./caller.js";

/** GET /api/pages/<id>/backlinks: the readable pages that link to a page the caller may read. */
export function registerBacklinkRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db },
): void {
  const { readSession, db } = deps;
  app.get<{ Params: { id: string } }>("/api/pages/:id/backlinks", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const doc = parseDocId(request.params.id);
    if (!doc || doc.kind !== "page") return reply.code(400).send({ message: "Not a page id." });
    const access = documentOwner(db, doc.id) ? resolveAccess(db, doc, caller.userId) : null;
    if (!access?.ok) return reply.code(404).send({ message: NO_ACCESS_MESSAGE });
    reply.header("cache-control", "no-store");
    return { backlinks: backlinksOf(db, caller.userId, doc.id) };
  });
}
