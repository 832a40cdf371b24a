/** One outgoing mail; plain text keeps links readable in every client. */
export interface MailMessage {
  to: string;
  subject: string;
  text: string;
}

/** Delivers mail; implementations must not log the body, which carries sign-in links. */
export interface Mailer {
  send(message: MailMessage): Promise<void>;
}
