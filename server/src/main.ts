import { buildApp } from "./app.js";
import { loadServerConfig } from "./config.js";
import { openDatabase } from "./db/database.js";

async function main(): Promise<void> {
  const config = loadServerConfig();
  const db = openDatabase(config.databaseFile);
  const app = await buildApp({
    config,
    db,
    // A test server fetches images from its fixture site on this machine; never set in production.
    outbound: config.fetchLoopbackForTests
      ? { allowAddress: (address) => /^(?:127\.|::1$|::ffff:127\.)/.test(address) }
      : {},
  });

  let stopping = false;
  const stop = async (signal: string) => {
    if (stopping) return;
    stopping = true;
    app.log.info(`${signal} received, shutting down`);
    try {
      await app.close();
    } finally {
      db.close();
    }
    process.exit(0);
  };
  process.on("SIGINT", () => void stop("SIGINT"));
  process.on("SIGTERM", () => void stop("SIGTERM"));

  const address = await app.listen({ host: config.host, port: config.port });
  app.log.info(`Pagewell server listening on ${address} (data in ${config.dataDir})`);
  if (config.mail.kind === "outbox") {
    app.log.info(`mail is written to ${config.mail.dir}; set PAGEWELL_SMTP_URL to send it`);
  }
}

main().catch((error: unknown) => {
  console.error(
    "[pagewell] server failed to start:",
    error instanceof Error ? error.message : error,
  );
  process.exit(1);
});
