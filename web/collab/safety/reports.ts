import { isTransportError } from "../../sync/transportError";
import { personLabel } from "./blocksStore";

/** Why something is reported, in the order the dialog offers them. */
export const REPORT_REASONS = [
  { key: "sexual", label: "Sexual content or nudity" },
  { key: "violence", label: "Graphic violence" },
  { key: "harassment", label: "Harassment or hate" },
  { key: "illegal", label: "Illegal content" },
  { key: "spam", label: "Spam or scam" },
  { key: "copyright", label: "Copyright" },
  { key: "other", label: "Other" },
] as const;

/** A reason's key. */
export type ReportReason = (typeof REPORT_REASONS)[number]["key"];

/** The reasons' keys. */
export const REPORT_REASON_KEYS: readonly ReportReason[] = REPORT_REASONS.map((r) => r.key);

/** The longest details a report carries. */
export const REPORT_DETAILS_MAX = 2000;

/** What blocking someone does, said before it is done. */
export const BLOCK_EFFECTS =
  "They cannot invite you or find you by username, and you get no mentions, notifications or emails from them. Pending invites from them are declined and their comments are collapsed. They are not told.";

/** A person as safety texts and blocks need them. */
export interface SafetyPerson {
  id: string;
  name?: string | null;
  handle?: string | null;
}

/** What is reported, with the person behind it when known. */
export interface ReportTarget {
  type: "comment" | "suggestion" | "page" | "user";
  id: string;
  user?: SafetyPerson | null;
}

/** The report dialog's title before it is sent. */
export function reportTitle(target: ReportTarget): string {
  switch (target.type) {
    case "comment":
      return "Report comment";
    case "suggestion":
      return "Report suggestion";
    case "page":
      return "Report page";
    case "user":
      return target.user ? `Report ${personLabel(target.user)}` : "Report user";
  }
}

/** The request body of a report; blank details are left out. */
export function reportBody(
  target: ReportTarget,
  reason: ReportReason,
  details: string,
): Record<string, string> {
  const body: Record<string, string> = {
    targetType: target.type,
    targetId: target.id,
    reason,
  };
  if (details.trim() !== "") body.details = details;
  return body;
}

/** What the dialog says when a report was not taken. */
export function reportErrorText(error: unknown): string {
  const status = isTransportError(error) ? error.status : undefined;
  if (status === 429) return "Too many reports. Try again later.";
  if (status === 404) return "This is no longer available.";
  return "Could not send the report. Check the connection and try again.";
}
