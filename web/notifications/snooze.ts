import { formatReminderTime, snoozeTime } from "../editor/inline/reminderTime";
import { isTransportError } from "../sync/transportError";
import type { NotificationRecord } from "./notificationRecord";

/** The reminder a snooze moves. */
export interface SnoozeTarget {
  pageId: string;
  reminderId: string;
  notificationId?: string;
}

/** A snooze request as the server takes it. */
export interface SnoozeRequest extends SnoozeTarget {
  at: string;
  timeZone: string;
  locale: string;
}

/** The device's time zone and locale, in which the server writes the moved chip's label. */
export function deviceZone(): { timeZone: string; locale: string } {
  const options = new Intl.DateTimeFormat().resolvedOptions();
  return { timeZone: options.timeZone || "UTC", locale: options.locale || "en" };
}

/** The request of a snooze choice, or null for an unknown choice. */
export function snoozeInput(
  choice: string,
  target: SnoozeTarget,
  now: Date,
  zone = deviceZone(),
): SnoozeRequest | null {
  const at = snoozeTime(choice, now);
  return at ? { ...target, at: at.toISOString(), ...zone } : null;
}

/** Whether a notification is a reminder that can still be moved. */
export function canSnooze(n: NotificationRecord): boolean {
  return n.kind === "reminder" && !!n.pageId && !!n.reminder && !n.reminder.pending;
}

/** "Next: …" for a reminder already moved, else null. */
export function snoozedText(n: NotificationRecord, now: Date): string | null {
  if (n.kind !== "reminder" || !n.reminder?.pending) return null;
  return `Next: ${formatReminderTime(n.reminder.at, { now })}`;
}

/** What a failed snooze tells the user. */
export function snoozeError(error: unknown): string {
  const status = isTransportError(error) ? error.status : undefined;
  if (status === 423) return "The page is locked. Unlock it to move the reminder.";
  if (status === 404) return "This reminder is no longer on the page.";
  if (status === 403) return "You can no longer edit this page.";
  return "Could not snooze the reminder. Try again.";
}

/** Sends a snooze and answers the reminder's new time. */
export async function sendSnooze(
  transport: { snoozeReminder(body: Record<string, unknown>): Promise<unknown> },
  choice: string,
  target: SnoozeTarget,
  now = new Date(),
): Promise<{ at: string }> {
  const request = snoozeInput(choice, target, now);
  if (!request) throw new Error(`unknown snooze ${choice}`);
  const answer = (await transport.snoozeReminder({ ...request })) as { at?: unknown } | null;
  return { at: typeof answer?.at === "string" ? answer.at : request.at };
}
