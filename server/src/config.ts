import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { EmbeddingSettings } from "./embeddings/embeddingService.js";

export type LogLevel = "fatal" | "error" | "warn" | "info" | "debug" | "trace" | "silent";

/** How mail leaves the server: an SMTP relay, or files in a folder for local use and tests. */
export type MailTransportConfig =
  { kind: "smtp"; url: string; from: string } | { kind: "outbox"; dir: string; from: string };

/** Everything the server reads from its environment, resolved once at start. */
export interface ServerConfig {
  host: string;
  port: number;
  dataDir: string;
  databaseFile: string;
  webDist: string;
  logLevel: LogLevel;
  /** Origin of the web client's pages, used in mail links; no trailing slash. */
  publicUrl: string;
  /** Origins allowed to call the API with credentials and to open the live socket. */
  allowedOrigins: string[];
  /** Signing secret for sessions and mail tokens; null means "read or create it in the data folder". */
  authSecret: string | null;
  /** The e-mail address whose account becomes the first administrator. */
  adminEmail: string | null;
  /** Accounts that get the beta features besides those marked in the database: everyone, or these lower-cased e-mail addresses. */
  betaTesters: BetaTesters;
  mail: MailTransportConfig;
  /** Sign-in, sign-up and mail requests allowed per client address and window. */
  authRateLimit: { windowSeconds: number; max: number };
  /** Largest document update, in bytes, that one sync request or live frame may carry. */
  syncUpdateLimit: number;
  /** How long a page is left unedited before the server saves a version of it. */
  versionQuietSeconds: number;
  /** The model pages are embedded with for search by meaning; null turns that search off. */
  embedding: EmbeddingSettings | null;
  /** Whether files may be uploaded, and how large a file of each kind may be. */
  media: MediaSettings;
  /** Test servers only: lets the server fetch from loopback addresses (a fixture web site). */
  fetchLoopbackForTests: boolean;
}

/** The media uploads a server takes. */
export interface MediaSettings {
  enabled: boolean;
  maxBytes: number;
  limits: { image: number; video: number; audio: number; file: number };
}

/** Who is a beta tester by setting: everyone, or the listed addresses (none by default). */
export type BetaTesters = "all" | ReadonlySet<string>;

export const DEFAULT_PORT = 8420;
/** Largest image, audio or other file by default (50 MiB). */
export const DEFAULT_MEDIA_MAX_BYTES = 52_428_800;
/** Largest video by default (500 MiB). */
export const DEFAULT_VIDEO_MAX_BYTES = 524_288_000;
/** A page's first sync carries all of it, so the default leaves room for very large pages. */
export const DEFAULT_SYNC_UPDATE_LIMIT = 64 * 1024 * 1024;
/** The desktop shell serves the web client from its own scheme, so every call is cross-origin. */
export const DESKTOP_APP_ORIGIN = "pgw-app://localhost";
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

function parseOrigin(text: string, variable: string): string {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`${variable} must hold absolute addresses, not "${text}".`);
  }
  // Custom schemes (the desktop shell's) have an opaque origin in URL, so build it by hand.
  return `${url.protocol}//${url.host}`;
}

function parsePositiveInt(text: string | undefined, fallback: number, variable: string): number {
  if (text === undefined || text === "") return fallback;
  const value = Number(text);
  if (!Number.isInteger(value) || value < 1) {
    throw new Error(`${variable} must be a whole number above 0, not "${text}".`);
  }
  return value;
}

/** "all", or a comma-separated list of e-mail addresses compared without case. */
export function parseBetaTesters(text: string | undefined): BetaTesters {
  const items = (text ?? "")
    .split(",")
    .map((item) => item.trim().toLowerCase())
    .filter((item) => item !== "");
  if (items.length === 1 && items[0] === "all") return "all";
  return new Set(items);
}

/** True for addresses only this machine can reach. */
export function isLoopbackHost(host: string): boolean {
  return host === "localhost" || host === "::1" || host === "[::1]" || host.startsWith("127.");
}

/**
 * The origins a loopback address is also reached by: a browser on this machine may open the
 * server as localhost or as 127.0.0.1, and each is its own origin.
 */
function loopbackAliases(origin: string): string[] {
  const url = new URL(origin);
  if (!isLoopbackHost(url.hostname)) return [];
  return ["localhost", "127.0.0.1", "[::1]"].map(
    (host) => `${url.protocol}//${host}${url.port ? `:${url.port}` : ""}`,
  );
}

function hostForUrl(host: string): string {
  if (host === "0.0.0.0" || host === "::") return "127.0.0.1";
  return host.includes(":") && !host.startsWith("[") ? `[${host}]` : host;
}

function parseEmbedding(env: NodeJS.ProcessEnv): EmbeddingSettings | null {
  const file = env.PAGEWELL_EMBEDDING_MODEL;
  if (!file) return null;
  const dimsText = env.PAGEWELL_EMBEDDING_DIMS;
  const dims = dimsText ? Number(dimsText) : null;
  if (dims !== null && !(Number.isInteger(dims) && dims > 0 && dims % 4 === 0)) {
    throw new Error(
      `PAGEWELL_EMBEDDING_DIMS must be a positive multiple of 4, not "${dimsText ?? ""}".`,
    );
  }
  const queryPrompt = env.PAGEWELL_EMBEDDING_QUERY_PROMPT || "{query}";
  if (!queryPrompt.includes("{query}")) {
    throw new Error('PAGEWELL_EMBEDDING_QUERY_PROMPT must contain "{query}".');
  }
  return { file: path.resolve(file), dims, queryPrompt };
}

function parseSwitch(text: string | undefined, fallback: boolean, variable: string): boolean {
  if (text === undefined || text === "") return fallback;
  if (text === "on" || text === "1") return true;
  if (text === "off" || text === "0") return false;
  throw new Error(`${variable} must be "on" or "off", not "${text}".`);
}

function parseMediaSettings(env: NodeJS.ProcessEnv): MediaSettings {
  const maxBytes = parsePositiveInt(
    env.PAGEWELL_MEDIA_MAX_BYTES,
    DEFAULT_MEDIA_MAX_BYTES,
    "PAGEWELL_MEDIA_MAX_BYTES",
  );
  const video = parsePositiveInt(
    env.PAGEWELL_MEDIA_VIDEO_MAX_BYTES,
    DEFAULT_VIDEO_MAX_BYTES,
    "PAGEWELL_MEDIA_VIDEO_MAX_BYTES",
  );
  return {
    enabled: parseSwitch(env.PAGEWELL_MEDIA_UPLOADS, true, "PAGEWELL_MEDIA_UPLOADS"),
    maxBytes,
    limits: { image: maxBytes, video, audio: maxBytes, file: maxBytes },
  };
}

/** Reads and checks the configuration from environment variables. */
export function loadServerConfig(env: NodeJS.ProcessEnv = process.env): ServerConfig {
  const dataDir = path.resolve(env.PAGEWELL_DATA_DIR || defaultDataDir(env));
  const host = env.PAGEWELL_HOST || "127.0.0.1";
  const port = parsePort(env.PAGEWELL_PORT);
  const publicUrl = env.PAGEWELL_PUBLIC_URL
    ? parseOrigin(env.PAGEWELL_PUBLIC_URL, "PAGEWELL_PUBLIC_URL")
    : `http://${hostForUrl(host)}:${port}`;
  const extraOrigins = (env.PAGEWELL_ALLOWED_ORIGINS ?? "")
    .split(",")
    .map((item) => item.trim())
    .filter((item) => item !== "")
    .map((item) => parseOrigin(item, "PAGEWELL_ALLOWED_ORIGINS"));
  const from = env.PAGEWELL_MAIL_FROM || "Pagewell <no-reply@localhost>";
  const mail: MailTransportConfig = env.PAGEWELL_SMTP_URL
    ? { kind: "smtp", url: env.PAGEWELL_SMTP_URL, from }
    : { kind: "outbox", dir: path.join(dataDir, "outbox"), from };
  if (mail.kind === "outbox" && !isLoopbackHost(host)) {
    throw new Error(
      `The mail outbox only serves local use; set PAGEWELL_SMTP_URL to listen on ${host}.`,
    );
  }
  const fetchLoopbackForTests = parseSwitch(
    env.PAGEWELL_TEST_FETCH_LOOPBACK,
    false,
    "PAGEWELL_TEST_FETCH_LOOPBACK",
  );
  if (fetchLoopbackForTests && !isLoopbackHost(host)) {
    throw new Error("PAGEWELL_TEST_FETCH_LOOPBACK is for test servers on a loopback address only.");
  }
  return {
    host,
    port,
    dataDir,
    databaseFile: path.join(dataDir, "pagewell.sqlite3"),
    webDist: path.resolve(env.PAGEWELL_WEB_DIST || defaultWebDist()),
    logLevel: parseLogLevel(env.PAGEWELL_LOG_LEVEL),
    publicUrl,
    allowedOrigins: [
      ...new Set([publicUrl, DESKTOP_APP_ORIGIN, ...loopbackAliases(publicUrl), ...extraOrigins]),
    ],
    authSecret: env.PAGEWELL_AUTH_SECRET || null,
    adminEmail: env.PAGEWELL_ADMIN_EMAIL ? env.PAGEWELL_ADMIN_EMAIL.trim().toLowerCase() : null,
    betaTesters: parseBetaTesters(env.PAGEWELL_BETA_TESTERS),
    mail,
    authRateLimit: {
      windowSeconds: parsePositiveInt(
        env.PAGEWELL_AUTH_RATE_WINDOW,
        60,
        "PAGEWELL_AUTH_RATE_WINDOW",
      ),
      max: parsePositiveInt(env.PAGEWELL_AUTH_RATE_MAX, 10, "PAGEWELL_AUTH_RATE_MAX"),
    },
    syncUpdateLimit: parsePositiveInt(
      env.PAGEWELL_SYNC_UPDATE_LIMIT,
      DEFAULT_SYNC_UPDATE_LIMIT,
      "PAGEWELL_SYNC_UPDATE_LIMIT",
    ),
    versionQuietSeconds: parsePositiveInt(
      env.PAGEWELL_VERSION_QUIET_SECONDS,
      300,
      "PAGEWELL_VERSION_QUIET_SECONDS",
    ),
    embedding: parseEmbedding(env),
    media: parseMediaSettings(env),
    fetchLoopbackForTests,
  };
}
