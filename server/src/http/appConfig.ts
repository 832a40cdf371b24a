import type { FastifyInstance } from "fastify";
import { SERVER_VERSION } from "../version.js";

/** What a client checks to know it reached a Pagewell server. */
export function appConfig() {
  return { server: { name: "pagewell", version: SERVER_VERSION } };
}

export function registerAppConfigRoutes(app: FastifyInstance): void {
  app.get("/api/app-config", async (_request, reply) => {
    reply.header("cache-control", "no-store");
    return appConfig();
  });
}
