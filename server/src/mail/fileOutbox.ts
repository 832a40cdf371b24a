import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { MailMessage, Mailer } from "./mailer.js";

/** A stored mail as the outbox writes it. */
export interface OutboxMail extends MailMessage {
  from: string;
  sentAt: string;
}

/**
 * Writes each mail as one JSON file into a folder, for local use and tests where no mail relay
 * exists. Files are owner-only because they carry sign-in links.
 */
export function createFileOutbox(dir: string, from: string, now: () => Date): Mailer {
  return {
    async send(message) {
      await fs.promises.mkdir(dir, { recursive: true, mode: 0o700 });
      const sentAt = now();
      const name = `${sentAt.getTime()}-${crypto.randomBytes(6).toString("hex")}.json`;
      const mail: OutboxMail = { ...message, from, sentAt: sentAt.toISOString() };
      await fs.promises.writeFile(path.join(dir, name), JSON.stringify(mail, null, 2), {
        mode: 0o600,
      });
    },
  };
}

/** Reads the outbox in sending order. */
export function readOutbox(dir: string): OutboxMail[] {
  if (!fs.existsSync(dir)) return [];
  return fs
    .readdirSync(dir)
    .filter((name) => name.endsWith(".json"))
    .sort((a, b) => Number(a.split("-")[0]) - Number(b.split("-")[0]) || a.localeCompare(b))
    .map((name) => JSON.parse(fs.readFileSync(path.join(dir, name), "utf8")) as OutboxMail);
}
