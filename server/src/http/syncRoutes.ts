import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { decodeBase64, encodeBase64 } from "../sync/base64.js";
import { MalformedUpdateError, readStateVector } from "../sync/crdt.js";
import type { DocumentEvents } from "../sync/documentEvents.js";
import { parseDocId } from "../sync/docIds.js";
import { changesSince } from "../sync/changeFeed.js";
import { purgeDocument, syncDocument } from "../sync/documentStore.js";
import { parseDerived } from "../sync/derivedText.js";
import { requireCaller } from "./caller.js";

/** Largest sync request: a page's full state travels on its first sync. */
export const SYNC_BODY_LIMIT = 8 * 1024 * 1024;
const FEED_PAGE = 200;

/** HTTP sync, the change feed and page purges. */
export function registerSyncRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db; events: DocumentEvents; now: () => number },
): void {
  const { readSession, db, events, now } = deps;

  app.get("/api/sync/changes", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const since = (request.query as { since?: unknown }).since ?? "0";
    if (typeof since !== "string" || !/^\d{1,15}$/.test(since)) {
      return reply.code(400).send({ message: "The cursor must be a whole number." });
    }
    reply.header("cache-control", "no-store");
    return changesSince(db, caller.userId, Number(since), FEED_PAGE);
  });

  app.post<{ Params: { docId: string } }>(
    "/api/sync/:docId",
    { bodyLimit: SYNC_BODY_LIMIT },
    async (request, reply) => {
      const caller = requireCaller(readSession, request, reply);
      if (!caller) return reply;
      const doc = parseDocId(request.params.docId);
      if (!doc) return reply.code(400).send({ message: "This is not a document id." });
      const body = (request.body ?? {}) as Record<string, unknown>;
      const update = decodeBase64(body.update);
      if (!update) return reply.code(400).send({ message: "The update is not base64." });
      const clientStateVector = decodeBase64(body.stateVector);
      if (!clientStateVector || !readStateVector(clientStateVector)) {
        return reply.code(400).send({ message: "The state vector is not valid." });
      }
      const derived = body.derived === undefined ? undefined : parseDerived(body.derived);
      if (derived === null)
        return reply.code(400).send({ message: "The derived text is not valid." });
      let result;
      try {
        result = syncDocument(db, {
          doc,
          userId: caller.userId,
          update,
          clientStateVector,
          derived,
          now: now(),
        });
      } catch (error) {
        if (!(error instanceof MalformedUpdateError)) throw error;
        return reply.code(400).send({ message: "The update could not be read." });
      }
      if (!result.ok) return reply.code(result.status).send({ message: result.message });
      if (result.integrated) events.changed(doc.id, update, null);
      return {
        update: encodeBase64(result.diff),
        stateVector: encodeBase64(result.stateVector),
        seq: result.seq,
      };
    },
  );

  app.delete<{ Params: { id: string } }>("/api/pages/:id", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const doc = parseDocId(request.params.id);
    if (!doc || doc.kind !== "page")
      return reply.code(400).send({ message: "This is not a page id." });
    const result = purgeDocument(db, doc.id, caller.userId, now());
    if (!result.ok) return reply.code(result.status).send({ message: result.message });
    events.purged(doc.id);
    return reply.code(204).send();
  });
}
