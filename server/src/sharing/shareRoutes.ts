import type { FastifyInstance, FastifyReply } from "fastify";
import { changeHandle, currentHandle } from "../auth/handleStore.js";
import { HANDLE_TAKEN_MESSAGE, handleRefusal } from "../auth/handleRules.js";
import { normalizeHandle } from "../../../web/workspace/account/handle/handleRules.js";
import type { Caller, SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { requireCaller } from "../http/caller.js";
import { perAccountRateLimit } from "../http/perAccountRateLimit.js";
import { NO_ACCESS_MESSAGE, resolveAccess } from "../sync/access.js";
import { parseDocId, type DocId } from "../sync/docIds.js";
import { ownerPageEntry } from "../versions/workspacePages.js";
import { ownerOf } from "./memberStore.js";
import {
  createShare,
  publishedPageIds,
  resetShare,
  revokeShare,
  shareOf,
  publishedUrl,
  updateShare,
  type ShareRow,
  type ShareView,
} from "./shareStore.js";

type PageParams = { Params: { id: string } };

function send(reply: FastifyReply, status: number, message: string) {
  return reply.code(status).send({ message });
}

/** The caller's own page; anyone else gets 404 (no access) or 403 (a member). */
function ownPage(db: Db, caller: Caller, rawId: string, reply: FastifyReply): DocId | null {
  const doc = parseDocId(rawId);
  const ownerId = doc?.kind === "page" ? ownerOf(db, doc.id) : null;
  const access = doc && ownerId ? resolveAccess(db, doc, caller.userId) : null;
  if (!doc || !access?.ok) {
    void send(reply, 404, NO_ACCESS_MESSAGE);
    return null;
  }
  if (access.role !== "owner") {
    void send(reply, 403, "Only the owner can share this page to the web.");
    return null;
  }
  return doc.id;
}

/** The username of the account, and the read-only web links of its pages. */
export function registerShareRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db; publicUrl: string; now: () => number },
): void {
  const { readSession, db, publicUrl, now } = deps;
  const view = (row: ShareRow, handle: string): ShareView => ({
    url: publishedUrl(
      publicUrl,
      handle,
      ownerPageEntry(db, row.owner_id, row.doc_id)?.title ?? "",
      row.short_id,
    ),
    includeSubpages: row.include_subpages === 1,
    allowIndexing: row.allow_indexing === 1,
  });

  app.get("/api/account/handle", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    void reply.header("cache-control", "no-store");
    return { handle: currentHandle(db, me.userId) };
  });

  app.put(
    "/api/account/handle",
    { config: { rateLimit: perAccountRateLimit(readSession, 20) } },
    async (request, reply) => {
      const me = requireCaller(readSession, request, reply);
      if (!me) return reply;
      const raw = (request.body as { handle?: unknown } | null)?.handle;
      const handle = normalizeHandle(typeof raw === "string" ? raw : "");
      const refusal = handleRefusal(handle);
      if (refusal) return reply.code(400).send(refusal);
      if (!changeHandle(db, me.userId, handle, now()))
        return reply.code(409).send({ code: "USERNAME_TAKEN", message: HANDLE_TAKEN_MESSAGE });
      return { handle };
    },
  );

  app.get("/api/shares", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    void reply.header("cache-control", "no-store");
    return { pageIds: publishedPageIds(db, me.userId) };
  });

  app.get<PageParams>("/api/pages/:id/share", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    const id = ownPage(db, me, request.params.id, reply);
    if (!id) return reply;
    const handle = currentHandle(db, me.userId);
    const row = shareOf(db, id);
    void reply.header("cache-control", "no-store");
    return { share: row && handle ? view(row, handle) : null, handle };
  });

  app.post<PageParams>("/api/pages/:id/share", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    const id = ownPage(db, me, request.params.id, reply);
    if (!id) return reply;
    const handle = currentHandle(db, me.userId);
    if (!handle) return send(reply, 400, "Choose a username first.");
    return { share: view(createShare(db, id, me.userId, now()), handle) };
  });

  app.patch<PageParams>("/api/pages/:id/share", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    const id = ownPage(db, me, request.params.id, reply);
    if (!id) return reply;
    const body = (request.body ?? {}) as Record<string, unknown>;
    const patch: { includeSubpages?: boolean; allowIndexing?: boolean } = {};
    for (const key of ["includeSubpages", "allowIndexing"] as const) {
      if (body[key] === undefined) continue;
      if (typeof body[key] !== "boolean") return send(reply, 400, `${key} must be true or false.`);
      patch[key] = body[key];
    }
    const row = updateShare(db, id, patch);
    const handle = currentHandle(db, me.userId);
    if (!row || !handle) return send(reply, 404, "This page is not shared to the web.");
    return { share: view(row, handle) };
  });

  app.delete<PageParams>("/api/pages/:id/share", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    const id = ownPage(db, me, request.params.id, reply);
    if (!id) return reply;
    revokeShare(db, id);
    return reply.code(204).send();
  });

  app.post<PageParams>("/api/pages/:id/share/reset", async (request, reply) => {
    const me = requireCaller(readSession, request, reply);
    if (!me) return reply;
    const id = ownPage(db, me, request.params.id, reply);
    if (!id) return reply;
    const row = shareOf(db, id) ? resetShare(db, id) : null;
    const handle = currentHandle(db, me.userId);
    if (!row || !handle) return send(reply, 404, "This page is not shared to the web.");
    return { share: view(row, handle) };
  });
}
