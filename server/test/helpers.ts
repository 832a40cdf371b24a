import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import type { FastifyInstance } from "fastify";
import { buildApp, type AppDeps } from "../src/app.js";
import { loadServerConfig, type ServerConfig } from "../src/config.js";
import { openDatabase, type Db } from "../src/db/database.js";
import { readOutbox, type OutboxMail } from "../src/mail/fileOutbox.js";

export interface TestServer {
  app: FastifyInstance;
  db: Db;
  config: ServerConfig;
  /** The listening address, e.g. http://127.0.0.1:40123. */
  url: string;
  outbox(): OutboxMail[];
  close(): Promise<void>;
}

export function makeTempDir(prefix: string): string {
  return fs.mkdtempSync(path.join(os.tmpdir(), `pagewell-${prefix}-`));
}

/** A small built client: enough to tell the page, an asset and the fallback apart. */
export function writeFixtureWebDist(dir: string): void {
  fs.mkdirSync(path.join(dir, "assets"), { recursive: true });
  fs.writeFileSync(path.join(dir, "index.html"), "<!doctype html><title>Pagewell</title>");
  fs.writeFileSync(path.join(dir, "assets", "entry-abc123.js"), "console.log('entry');");
  fs.writeFileSync(path.join(dir, ".hidden"), "secret");
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

/**
 * Boots the whole service on an ephemeral loopback port against a fresh data folder, with
 * logging off and sign-in rate limits raised out of the way (tests of the limit lower them).
 */
export async function startTestServer(
  overrides: Partial<ServerConfig> = {},
  env: NodeJS.ProcessEnv = {},
  live?: AppDeps["live"],
  outbound?: AppDeps["outbound"],
  now?: AppDeps["now"],
  loadEmbedder?: AppDeps["loadEmbedder"],
): Promise<TestServer> {
  const root = makeTempDir("server");
  const webDist = path.join(root, "web-dist");
  writeFixtureWebDist(webDist);
  const port = await freePort();
  const config: ServerConfig = {
    ...loadServerConfig({
      PAGEWELL_DATA_DIR: path.join(root, "data"),
      PAGEWELL_WEB_DIST: webDist,
      PAGEWELL_PORT: String(port),
      ...env,
    }),
    logLevel: "silent",
    authRateLimit: { windowSeconds: 60, max: 1000 },
    ...overrides,
  };
  const db = openDatabase(config.databaseFile);
  const app = await buildApp({
    config,
    db,
    live,
    outbound,
    ...(now ? { now } : {}),
    ...(loadEmbedder ? { loadEmbedder } : {}),
  });
  await app.listen({ host: "127.0.0.1", port: config.port });
  return {
    app,
    db,
    config,
    url: `http://127.0.0.1:${config.port}`,
    outbox: () => (config.mail.kind === "outbox" ? readOutbox(config.mail.dir) : []),
    async close() {
      await app.close();
      db.close();
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}

/** Rejects when a promise does not settle in time, so a missing event fails instead of hanging. */
export function withDeadline<T>(promise: Promise<T>, ms: number, what: string): Promise<T> {
  let timer: NodeJS.Timeout;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise<never>((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} did not happen within ${ms} ms`)), ms);
    }),
  ]);
}
