import fastifyCors from "@fastify/cors";
import type { FastifyInstance } from "fastify";

/** Tells whether a request's Origin header names one of the allowed origins. */
export function isAllowedOrigin(origin: string | undefined, allowed: readonly string[]): boolean {
  return origin !== undefined && allowed.includes(origin);
}

/**
 * Cross-origin rules: the desktop shell and other allowed origins may call with credentials and
 * read the bearer token header. A request that carries a cookie from any other origin is refused
 * outright, so a foreign page cannot act with the user's session.
 */
export async function registerCors(
  app: FastifyInstance,
  allowedOrigins: readonly string[],
): Promise<void> {
  await app.register(fastifyCors, {
    origin: (origin, callback) => callback(null, isAllowedOrigin(origin, allowedOrigins)),
    credentials: true,
    methods: ["GET", "POST", "PUT", "PATCH", "DELETE"],
    allowedHeaders: ["content-type", "authorization"],
    exposedHeaders: ["set-auth-token"],
    maxAge: 600,
  });
  app.addHook("onRequest", async (request, reply) => {
    const origin = request.headers.origin;
    if (origin === undefined || request.headers.cookie === undefined) return;
    if (isAllowedOrigin(origin, allowedOrigins)) return;
    return reply.code(403).send({ message: "Requests from this origin are not allowed." });
  });
}
