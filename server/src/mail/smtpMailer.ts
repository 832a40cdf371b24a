import nodemailer from "nodemailer";
import type { Mailer } from "./mailer.js";

/** Sends through an SMTP relay given as a URL (smtp:// or smtps://, credentials inside). */
export function createSmtpMailer(url: string, from: string): Mailer {
  const transport = nodemailer.createTransport(url);
  return {
    async send(message) {
      await transport.sendMail({
        from,
        to: message.to,
        subject: message.subject,
        text: message.text,
      });
    },
  };
}
