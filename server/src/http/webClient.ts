import fs from "node:fs";
import path from "node:path";
import fastifyStatic from "@fastify/static";
import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";

function isApiPath(url: string): boolean {
  return url === "/api" || url.startsWith("/api/") || url.startsWith("/api?");
}

function wantsPage(request: FastifyRequest): boolean {
  return (request.method === "GET" || request.method === "HEAD") && !isApiPath(request.url);
}

/**
 * Serves the built web client. Unknown paths outside /api/ answer index.html, because they are
 * routes of the single-page app; hashed assets are cached for good, the page itself never.
 */
export async function registerWebClient(app: FastifyInstance, webDist: string): Promise<void> {
  const indexFile = path.join(webDist, "index.html");
  const built = fs.existsSync(indexFile);
  if (!built) app.log.warn(`web client not built: ${indexFile} is missing`);

  if (built) {
    await app.register(fastifyStatic, {
      root: webDist,
      wildcard: true,
      index: ["index.html"],
      dotfiles: "deny",
      setHeaders(reply, filePath) {
        const immutable = filePath.startsWith(path.join(webDist, "assets") + path.sep);
        reply.header(
          "cache-control",
          immutable ? "public, max-age=31536000, immutable" : "no-cache",
        );
        reply.header("x-content-type-options", "nosniff");
      },
    });
  }

  app.setNotFoundHandler((request: FastifyRequest, reply: FastifyReply) => {
    if (!wantsPage(request)) {
      return reply.code(404).send({ error: "Not found." });
    }
    if (!built) {
      return reply
        .code(503)
        .type("text/plain")
        .send("The web client is not built. Run scripts/run.");
    }
    reply.header("cache-control", "no-cache");
    return reply.sendFile("index.html");
  });
}
