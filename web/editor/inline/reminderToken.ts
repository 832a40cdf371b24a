import {
  $createTextNode,
  $getState,
  $isTextNode,
  $setState,
  createState,
  type LexicalEditor,
  type LexicalNode,
  type TextNode,
} from "lexical";

/** A reminder carried by a token in the text. */
export interface Reminder {
  id: string;
  at: string;
  by: string;
}

/** The node-state key of a reminder. */
export const REMINDER_STATE_KEY = "pgwReminder";

/** The alarm-clock sign drawn before a reminder's time. */
export const REMINDER_ICON = "\u23F0";

const ID_RE = /^[A-Za-z0-9_-]{8,64}$/;
// Only a real ISO-8601 date-time counts: the loose Date parser would read "1" as a year.
const ISO_RE =
  /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,9})?)?(?:Z|[+-](\d{2}):(\d{2}))$/;
const LATEST_MS = Date.UTC(9999, 11, 31, 23, 59, 59, 999);

function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

/** A reminder time rewritten as ISO-8601 UTC with milliseconds, or null when it is not one. */
export function parseReminderTime(value: unknown): string | null {
  if (typeof value !== "string" || value.length > 40) return null;
  const match = ISO_RE.exec(value);
  if (!match) return null;
  const [, year, month, day, hour, minute, second, offsetHour, offsetMinute] = match.map((part) =>
    part === undefined ? 0 : Number(part),
  );
  const valid =
    (month as number) >= 1 &&
    (month as number) <= 12 &&
    (day as number) >= 1 &&
    (day as number) <= daysInMonth(year as number, month as number) &&
    (hour as number) <= 23 &&
    (minute as number) <= 59 &&
    (second as number) <= 59 &&
    (offsetHour as number) <= 23 &&
    (offsetMinute as number) <= 59;
  const ms = Date.parse(value);
  if (!valid || Number.isNaN(ms) || ms < 0 || ms > LATEST_MS) return null;
  return new Date(ms).toISOString();
}

/** Reads any stored value as a valid reminder, or null. */
export function parseReminder(value: unknown): Reminder | null {
  if (typeof value !== "object" || value === null) return null;
  const { id, at, by } = value as Record<string, unknown>;
  const time = parseReminderTime(at);
  if (typeof id !== "string" || !ID_RE.test(id) || time === null) return null;
  if (typeof by !== "string" || by.length < 1 || by.length > 128) return null;
  return { id, at: time, by };
}

/** The reminder state of a text node, saved under "$". */
export const reminderState = createState(REMINDER_STATE_KEY, {
  parse: parseReminder,
  isEqual: (a, b) => a === b || (!!a && !!b && a.id === b.id && a.at === b.at && b.by === a.by),
});

/** A new reminder id: 32 lower-case hex digits from 16 random bytes. */
export function newReminderId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** A token holding the text and carrying the reminder. */
export function $createReminderNode(reminder: Reminder, text: string): TextNode {
  return $setState($createTextNode(text).setMode("token"), reminderState, parseReminder(reminder));
}

/** Sets a token's reminder and replaces its text when it differs. */
export function $updateReminderNode(node: TextNode, reminder: Reminder, text: string): TextNode {
  const updated = $setState(node, reminderState, parseReminder(reminder));
  return updated.getTextContent() === text ? updated : updated.setTextContent(text);
}

/** The reminder of a text node, or null. */
export function $getReminder(node: LexicalNode | null): Reminder | null {
  return $isTextNode(node) ? $getState(node, reminderState) : null;
}

/** True for a text node carrying a reminder. */
export function $isReminderNode(node: LexicalNode | null): node is TextNode {
  return $getReminder(node) !== null;
}

/**
 * Makes an editor read reminder state as known state. Until then a chip imported from saved
 * JSON keeps its reminder as unknown state, which the shared-document binding does not write
 * for new nodes, so the chip would reach other devices without its reminder.
 */
export function registerReminderState(editor: LexicalEditor): void {
  editor.update(() => void $setState($createTextNode(""), reminderState, null), {
    discrete: true,
  });
}
