import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import type { FastifyInstance } from "fastify";
import { buildApp } from "../src/app.js";
import { loadServerConfig, type ServerConfig } from "../src/config.js";
import { openDatabase, type Db } from "../src/db/database.js";

export interface TestServer {
  app: FastifyInstance;
  db: Db;
  config: ServerConfig;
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

/** Boots the whole service against a fresh data folder, with logging off. */
export async function startTestServer(overrides: Partial<ServerConfig> = {}): Promise<TestServer> {
  const root = makeTempDir("server");
  const webDist = path.join(root, "web-dist");
  writeFixtureWebDist(webDist);
  const config = {
    ...loadServerConfig({ PAGEWELL_DATA_DIR: path.join(root, "data"), PAGEWELL_WEB_DIST: webDist }),
    logLevel: "silent" as const,
    ...overrides,
  };
  const db = openDatabase(config.databaseFile);
  const app = await buildApp({ config, db });
  await app.ready();
  return {
    app,
    db,
    config,
    async close() {
      await app.close();
      db.close();
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}
