import { randomBytes } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { embedPage, embedPolicy } from "../embeds/embedPage.js";
import { parseEmbedRequest } from "../embeds/embedRequest.js";

/** GET /api/embeds/<kind>/<id>: a page holding one service's player, for the editor's frames. */
export function registerEmbedRoutes(app: FastifyInstance, frameAncestors: readonly string[]): void {
  app.get<{ Params: { kind: string; id: string }; Querystring: Record<string, unknown> }>(
    "/api/embeds/:kind/:id",
    async (request, reply) => {
      const target = parseEmbedRequest(request.params.kind, request.params.id, request.query);
      if (!target) return reply.code(404).type("text/plain; charset=utf-8").send("Unknown embed.");
      const nonce = randomBytes(16).toString("base64");
      return reply
        .type("text/html; charset=utf-8")
        .header("content-security-policy", embedPolicy(target, nonce, frameAncestors))
        .header("x-content-type-options", "nosniff")
        .header("referrer-policy", "strict-origin-when-cross-origin")
        .header("cache-control", "no-store")
        .send(embedPage(target, nonce));
    },
  );
}
