import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

/** Keys the server signs with; never built in, so every installation has its own. */
export interface ServerSecrets {
  /** Signs session cookies and mail tokens. */
  authSecret: string;
  /** Derives the opaque handles that stand for sessions in the session list. */
  handleSecret: string;
  /** Signs the short-lived addresses of media uploads and downloads. */
  mediaSecret: string;
}

const SECRETS_FILE = "secrets.json";

function freshSecret(): string {
  return crypto.randomBytes(32).toString("base64url");
}

function readSecretsFile(file: string): Partial<ServerSecrets> {
  if (!fs.existsSync(file)) return {};
  const parsed: unknown = JSON.parse(fs.readFileSync(file, "utf8"));
  if (typeof parsed !== "object" || parsed === null) return {};
  const record = parsed as Record<string, unknown>;
  const pick = (key: keyof ServerSecrets) =>
    typeof record[key] === "string" && record[key] !== "" ? (record[key] as string) : undefined;
  return {
    authSecret: pick("authSecret"),
    handleSecret: pick("handleSecret"),
    mediaSecret: pick("mediaSecret"),
  };
}

/**
 * Reads the secrets kept in the data folder, creating the missing ones on first start. The file
 * is written owner-only, since anyone holding it can mint sessions.
 */
export function loadServerSecrets(dataDir: string, authSecret: string | null): ServerSecrets {
  fs.mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const file = path.join(dataDir, SECRETS_FILE);
  const stored = readSecretsFile(file);
  const secrets: ServerSecrets = {
    authSecret: stored.authSecret ?? freshSecret(),
    handleSecret: stored.handleSecret ?? freshSecret(),
    mediaSecret: stored.mediaSecret ?? freshSecret(),
  };
  if (
    stored.authSecret !== secrets.authSecret ||
    stored.handleSecret !== secrets.handleSecret ||
    stored.mediaSecret !== secrets.mediaSecret
  ) {
    const temporary = `${file}.${process.pid}.tmp`;
    fs.writeFileSync(temporary, JSON.stringify(secrets, null, 2), { mode: 0o600 });
    fs.renameSync(temporary, file);
  }
  fs.chmodSync(file, 0o600);
  return authSecret ? { ...secrets, authSecret } : secrets;
}
