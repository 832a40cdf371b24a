import fs from "node:fs";
import type { FastifyInstance } from "fastify";
import { chunkSnippet } from "../../../web/search/meaning/semanticMatches.js";
import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import type { EmbeddingService } from "../embeddings/embeddingService.js";
import { semanticSearchPages, vectorChangesSince } from "../embeddings/embeddingStore.js";
import { statement } from "../db/statements.js";
import { requireCaller } from "./caller.js";
import { perAccountRateLimit } from "./perAccountRateLimit.js";

/** Searches by meaning one user may run per minute: each embeds a query on the server. */
export const SEMANTIC_RATE_PER_MINUTE = 120;
/** Longest query embedded. */
export const SEMANTIC_QUERY_CHARS = 500;
/** Most pages one feed answer or one search lists. */
const FEED_LIMIT_MAX = 100;
const SEMANTIC_LIMIT_MAX = 20;

const UNAVAILABLE = { message: "Search by meaning is not available on this server right now." };

function clamp(raw: unknown, max: number): number {
  const value = typeof raw === "string" && /^\d{1,9}$/.test(raw) ? Number(raw) : max;
  return Math.min(max, Math.max(1, value));
}

function pageText(db: Db, pageId: string): string {
  return (
    statement<[string], { plain_text: string }>(
      db,
      "SELECT plain_text FROM derived_texts WHERE doc_id = ?",
    ).get(pageId)?.plain_text ?? ""
  );
}

/**
 * The embedding model's record and file, the per-user page vector feed, and search by meaning.
 * With no service every route says the feature is off.
 */
export function registerEmbeddingRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db; service: EmbeddingService | null; publicUrl: string },
): void {
  const { readSession, db, service, publicUrl } = deps;

  // A device told "none" while the model is still loading would not ask again for half an hour,
  // so the record is given once the load has ended either way.
  app.get("/api/embeddings/model", async (_request, reply) => {
    await service?.loaded();
    const model = service?.model();
    reply.header("cache-control", "no-store");
    if (!service || !model)
      return reply.code(404).send({ message: "No embedding model is set up." });
    return {
      enabled: service.usable(),
      id: model.id,
      repo: model.repo,
      file: model.file,
      revision: model.revision,
      sha256: model.sha256,
      size: model.size,
      dims: model.dims,
      prompts: { query: model.queryPrompt },
      urls: [`${publicUrl}/api/embeddings/files/${model.sha256}.gguf`],
    };
  });

  // Devices download the model without credentials from any origin; the name is only compared
  // with the one file there is, so no part of the request ever reaches a path.
  app.get<{ Params: { name: string } }>("/api/embeddings/files/:name", async (request, reply) => {
    const model = service?.model();
    if (!model || request.params.name !== `${model.sha256}.gguf`) {
      return reply.code(404).send({ message: "No such model file." });
    }
    const stat = await fs.promises.stat(model.path).catch(() => null);
    if (!stat || stat.size !== model.size) {
      return reply.code(404).send({ message: "No such model file." });
    }
    reply.removeHeader("access-control-allow-credentials");
    return reply
      .header("access-control-allow-origin", "*")
      .header("content-type", "application/octet-stream")
      .header("content-length", String(model.size))
      .header("cache-control", "public, max-age=31536000, immutable")
      .send(fs.createReadStream(model.path));
  });

  app.get<{ Querystring: { since?: unknown; limit?: unknown } }>(
    "/api/embeddings/changes",
    async (request, reply) => {
      const caller = requireCaller(readSession, request, reply);
      if (!caller) return reply;
      reply.header("cache-control", "no-store");
      const { since } = request.query;
      if (typeof since !== "string" || !/^\d{1,15}$/.test(since)) {
        return reply.code(400).send({ message: "since must be a decimal cursor." });
      }
      const model = service?.model();
      if (!service?.usable() || !model) return reply.code(503).send(UNAVAILABLE);
      const limit = clamp(request.query.limit, FEED_LIMIT_MAX);
      return vectorChangesSince(db, caller.userId, Number(since), limit, model);
    },
  );

  app.get<{ Querystring: { q?: unknown; limit?: unknown } }>(
    "/api/pages/semantic",
    {
      config: {
        rateLimit: perAccountRateLimit(readSession, SEMANTIC_RATE_PER_MINUTE),
      },
    },
    async (request, reply) => {
      const caller = requireCaller(readSession, request, reply);
      if (!caller) return reply;
      reply.header("cache-control", "no-store");
      const q = typeof request.query.q === "string" ? request.query.q.trim() : "";
      if (q === "" || q.length > SEMANTIC_QUERY_CHARS) {
        return reply
          .code(400)
          .send({ message: `q must hold 1 to ${SEMANTIC_QUERY_CHARS} characters.` });
      }
      const model = service?.model();
      if (!service?.usable() || !model) return reply.code(503).send(UNAVAILABLE);
      // The query itself is never logged: the request log keeps paths only, and so does this.
      const vector = await service.embedQuery(q).catch(() => null);
      if (!vector) return reply.code(503).send(UNAVAILABLE);
      const limit = clamp(request.query.limit, SEMANTIC_LIMIT_MAX);
      const hits = semanticSearchPages(db, caller.userId, vector, model.id, limit);
      return {
        results: hits.map((hit) => ({
          id: hit.id,
          score: hit.score,
          snippet: chunkSnippet(pageText(db, hit.id), hit.start, hit.end) ?? "",
          title: hit.title,
          icon: hit.icon,
        })),
      };
    },
  );
}
