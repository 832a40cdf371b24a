// Texts of the version history, in English and local time. Each takes "now" so it can be tested.

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const DAY_MS = 86_400_000;
/** U+2212, the typographic minus of removed-word counts. */
export const MINUS = "\u2212";

function midnight(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

function sameDay(a: Date, b: Date): boolean {
  return midnight(a).getTime() === midnight(b).getTime();
}

function monthDay(date: Date, now: Date): string {
  const base = `${MONTHS[date.getMonth()]} ${date.getDate()}`;
  return date.getFullYear() === now.getFullYear() ? base : `${base}, ${date.getFullYear()}`;
}

/** "3:07 PM". */
export function clockTime(date: Date): string {
  const hours = date.getHours() % 12 || 12;
  const minutes = String(date.getMinutes()).padStart(2, "0");
  return `${hours}:${minutes} ${date.getHours() < 12 ? "AM" : "PM"}`;
}

/** "Mar 3, 2026, 3:07 PM". */
export function absoluteTime(date: Date): string {
  return `${MONTHS[date.getMonth()]} ${date.getDate()}, ${date.getFullYear()}, ${clockTime(date)}`;
}

/** "Today", "Yesterday" or "Mon, Mar 3" (with the year when it is not this year's). */
export function dayLabel(date: Date, now: Date): string {
  if (sameDay(date, now)) return "Today";
  const yesterday = new Date(midnight(now).getTime() - DAY_MS / 2);
  if (sameDay(date, yesterday)) return "Yesterday";
  return `${WEEKDAYS[date.getDay()]}, ${monthDay(date, now)}`;
}

/** Runs of versions made on the same calendar day, in the order given, labelled by day. */
export function groupVersions<T extends { createdAt: string }>(
  versions: readonly T[],
  now: Date,
): { label: string; versions: T[] }[] {
  const groups: { day: number; label: string; versions: T[] }[] = [];
  for (const version of versions) {
    const date = new Date(version.createdAt);
    const day = midnight(date).getTime();
    const last = groups.at(-1);
    if (last && last.day === day) last.versions.push(version);
    else groups.push({ day, label: dayLabel(date, now), versions: [version] });
  }
  return groups.map(({ label, versions: list }) => ({ label, versions: list }));
}

/** "Just now", "5 minutes ago", "2 hours ago", "Yesterday", "3 days ago" or "Mar 3". */
export function relativeTime(date: Date, now: Date): string {
  const seconds = Math.max(0, Math.round((now.getTime() - date.getTime()) / 1000));
  if (seconds < 60) return "Just now";
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return minutes === 1 ? "1 minute ago" : `${minutes} minutes ago`;
  const hours = Math.floor(minutes / 60);
  if (sameDay(date, now)) return hours === 1 ? "1 hour ago" : `${hours} hours ago`;
  const days = Math.round((midnight(now).getTime() - midnight(date).getTime()) / DAY_MS);
  if (days === 1) return "Yesterday";
  if (days < 7) return `${days} days ago`;
  return monthDay(date, now);
}

function words(count: number): string {
  return count === 1 ? "word" : "words";
}

/** Word counts a version changed; null for the first version, absent when unknown. */
export type VersionChanges = { added: number; removed: number } | null | undefined;

/** "+12 −3 words", "First version", "Title changed", "No text changes", or "" when unknown. */
export function changeLabel(changes: VersionChanges, titleChanged: boolean): string {
  if (changes === undefined) return "";
  if (changes === null) return "First version";
  const { added, removed } = changes;
  if (added > 0 && removed > 0)
    return `+${added} ${MINUS}${removed} ${words(Math.max(added, removed))}`;
  if (added > 0) return `+${added} ${words(added)}`;
  if (removed > 0) return `${MINUS}${removed} ${words(removed)}`;
  return titleChanged ? "Title changed" : "No text changes";
}

/** "Ann", "Ann and Bo", "Ann, Bo and 1 other", "Ann, Bo and 3 others". */
export function authorsLabel(authors: readonly { name: string }[]): string {
  const names = authors.map((a) => a.name.trim()).filter((name) => name !== "");
  if (names.length <= 1) return names[0] ?? "";
  if (names.length === 2) return `${names[0]} and ${names[1]}`;
  const rest = names.length - 2;
  return `${names[0]}, ${names[1]} and ${rest === 1 ? "1 other" : `${rest} others`}`;
}

/** "1 word", "1,204 words". */
export function wordLabel(count: number): string {
  return count === 1 ? "1 word" : `${count.toLocaleString("en-US")} words`;
}
