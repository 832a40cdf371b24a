import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

export type LogLevel = "fatal" | "error" | "warn" | "info" | "debug" | "trace" | "silent";

/** Everything the server reads from its environment, resolved once at start. */
export interface ServerConfig {
  host: string;
  port: number;
  dataDir: string;
  databaseFile: string;
  webDist: string;
  logLevel: LogLevel;
}

export const DEFAULT_PORT = 8420;
const LOG_LEVELS: readonly LogLevel[] = [
  "fatal",
  "error",
  "warn",
  "info",
  "debug",
  "trace",
  "silent",
];

function defaultDataDir(env: NodeJS.ProcessEnv): string {
  const base = env.XDG_DATA_HOME || path.join(env.HOME || os.homedir(), ".local", "share");
  return path.join(base, "pagewell-server");
}

function defaultWebDist(): string {
  // The bundle lives in server/dist and the sources in server/src: both sit two levels below the root.
  return fileURLToPath(new URL("../../web-dist", import.meta.url));
}

function parsePort(text: string | undefined): number {
  if (text === undefined || text === "") return DEFAULT_PORT;
  const port = Number(text);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`PAGEWELL_PORT must be a port number from 0 to 65535, not "${text}".`);
  }
  return port;
}

function parseLogLevel(text: string | undefined): LogLevel {
  if (text === undefined || text === "") return "info";
  if ((LOG_LEVELS as readonly string[]).includes(text)) return text as LogLevel;
  throw new Error(`PAGEWELL_LOG_LEVEL must be one of ${LOG_LEVELS.join(", ")}, not "${text}".`);
}

export function loadServerConfig(env: NodeJS.ProcessEnv = process.env): ServerConfig {
  const dataDir = path.resolve(env.PAGEWELL_DATA_DIR || defaultDataDir(env));
  return {
    host: env.PAGEWELL_HOST || "127.0.0.1",
    port: parsePort(env.PAGEWELL_PORT),
    dataDir,
    databaseFile: path.join(dataDir, "pagewell.sqlite3"),
    webDist: path.resolve(env.PAGEWELL_WEB_DIST || defaultWebDist()),
    logLevel: parseLogLevel(env.PAGEWELL_LOG_LEVEL),
  };
}
