import type { NotificationRecord } from "./notificationRecord";

/** The device storage key of the ids already alerted. */
export const ALERTS_KEY = "pgw:reminder-alerts";
/** How many alerted ids are remembered (the newest). */
export const ALERT_MEMORY = 200;
/** Only reminders at most this old raise an alert. */
export const ALERT_MAX_AGE_MS = 900_000;

/** The reminder notifications that should alert now, oldest first. */
export function reminderAlerts(
  items: readonly NotificationRecord[],
  alerted: readonly string[],
  now: number,
): NotificationRecord[] {
  const seen = new Set(alerted);
  return items
    .filter((n) => {
      if (n.kind !== "reminder" || n.readAt !== null || seen.has(n.id)) return false;
      const created = Date.parse(n.createdAt);
      return Number.isFinite(created) && now - created <= ALERT_MAX_AGE_MS;
    })
    .sort((a, b) => Date.parse(a.createdAt) - Date.parse(b.createdAt));
}

/** The memory with new ids moved to its end, keeping the newest. */
export function rememberAlerts(ids: readonly string[], added: readonly string[]): string[] {
  const fresh = new Set(added);
  return [...ids.filter((id) => !fresh.has(id)), ...fresh].slice(-ALERT_MEMORY);
}

/** Reads the stored memory; anything unreadable is none. */
export function parseAlertMemory(text: string | null): string[] {
  try {
    const value: unknown = JSON.parse(text ?? "[]");
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

/** The title and body of a reminder alert. */
export function reminderAlertText(n: NotificationRecord): { title: string; body: string } {
  const title = n.pageTitle?.trim() || "Untitled";
  const excerpt = n.excerpt?.trim();
  return { title: "Reminder", body: excerpt ? `${excerpt} · ${title}` : `A to-do on ${title}` };
}
