import Fastify, { type FastifyInstance } from "fastify";
import type { ServerConfig } from "./config.js";
import type { Db } from "./db/database.js";
import { registerAppConfigRoutes } from "./http/appConfig.js";
import { OneLineRequestLog } from "./http/requestLog.js";
import { registerWebClient } from "./http/webClient.js";

export interface AppDeps {
  config: ServerConfig;
  db: Db;
}

/** Builds the HTTP service without listening, so tests and main share one assembly. */
export async function buildApp({ config }: AppDeps): Promise<FastifyInstance> {
  const app = Fastify({
    logger: { level: config.logLevel },
    logController: new OneLineRequestLog(),
    bodyLimit: 1024 * 1024,
  });
  registerAppConfigRoutes(app);
  await registerWebClient(app, config.webDist);
  return app;
}
