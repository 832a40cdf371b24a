import type { MailTransportConfig } from "../config.js";
import { createFileOutbox } from "./fileOutbox.js";
import type { Mailer } from "./mailer.js";
import { createSmtpMailer } from "./smtpMailer.js";

/** Picks the transport the configuration names. */
export function createMailer(config: MailTransportConfig, now: () => Date): Mailer {
  return config.kind === "smtp"
    ? createSmtpMailer(config.url, config.from)
    : createFileOutbox(config.dir, config.from, now);
}
