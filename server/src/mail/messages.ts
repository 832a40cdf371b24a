import type { MailMessage } from "./mailer.js";

/** The mail that confirms an address after sign-up or completes an e-mail change. */
export function verificationMail(to: string, link: string, changing: boolean): MailMessage {
  return changing
    ? {
        to,
        subject: "Confirm your new email for Pagewell",
        text: `Open this link to use ${to} for your Pagewell account:\n\n${link}\n\nThe link works for 24 hours. If you did not ask for this, ignore this mail.\n`,
      }
    : {
        to,
        subject: "Verify your email for Pagewell",
        text: `Welcome to Pagewell. Open this link to verify your email:\n\n${link}\n\nThe link works for 24 hours. If you did not sign up, ignore this mail.\n`,
      };
}

/** The approval mail sent to the old address before an e-mail change goes ahead. */
export function changeApprovalMail(to: string, newEmail: string, link: string): MailMessage {
  return {
    to,
    subject: "Approve the email change for Pagewell",
    text: `Someone asked to change the email of your Pagewell account to ${newEmail}. Open this link to approve:\n\n${link}\n\nThe link works for 24 hours. If it was not you, ignore this mail and your email stays the same.\n`,
  };
}

/** The mail with the link that sets a new password. */
export function passwordResetMail(to: string, link: string): MailMessage {
  return {
    to,
    subject: "Choose a new Pagewell password",
    text: `Open this link to choose a new password:\n\n${link}\n\nThe link works once and for 1 hour. If you did not ask for it, ignore this mail.\n`,
  };
}
