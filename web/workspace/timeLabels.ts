import type { PageEntry } from "./pages";

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** The time a page was last edited, else created; null when it has neither. */
export function lastEdited(page: Pick<PageEntry, "editedAt" | "createdAt">): string | null {
  return page.editedAt || page.createdAt || null;
}

function parse(time: string | null | undefined): Date | null {
  if (!time) return null;
  const date = new Date(time);
  return Number.isNaN(date.getTime()) ? null : date;
}

function sameDay(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}

function shortDate(date: Date, now: Date): string {
  const day = `${MONTHS[date.getMonth()]} ${date.getDate()}`;
  return date.getFullYear() === now.getFullYear() ? day : `${day}, ${date.getFullYear()}`;
}

function clock(date: Date): string {
  const hours = date.getHours();
  const minutes = String(date.getMinutes()).padStart(2, "0");
  return `${hours % 12 || 12}:${minutes} ${hours < 12 ? "AM" : "PM"}`;
}

/** A short label such as "5m ago", "yesterday" or "Mar 3"; empty for an unreadable time. */
export function relativeTime(time: string | null | undefined, now: Date = new Date()): string {
  const date = parse(time);
  if (!date) return "";
  const ago = now.getTime() - date.getTime();
  if (ago < MINUTE) return "just now";
  if (ago < HOUR) return `${Math.floor(ago / MINUTE)}m ago`;
  if (ago < DAY && sameDay(date, now)) return `${Math.floor(ago / HOUR)}h ago`;
  if (sameDay(date, new Date(now.getTime() - DAY))) return "yesterday";
  if (ago < DAY) return `${Math.floor(ago / HOUR)}h ago`;
  return shortDate(date, now);
}

/** A label such as "Today at 3:05 PM" or "Mar 3, 9:00 AM"; empty for an unreadable time. */
export function longTime(time: string | null | undefined, now: Date = new Date()): string {
  const date = parse(time);
  if (!date) return "";
  if (sameDay(date, now)) return `Today at ${clock(date)}`;
  if (sameDay(date, new Date(now.getTime() - DAY))) return `Yesterday at ${clock(date)}`;
  return `${shortDate(date, now)}, ${clock(date)}`;
}
