import { REMINDER_ICON } from "./reminderToken";

/** How a reminder time is shown to one viewer. */
export interface ReminderTimeOptions {
  now: Date;
  locale?: string;
  timeZone?: string;
}

/** Whether a reminder is due, due today, or later. */
export type ReminderStatus = "past" | "today" | "later";

function toDate(at: string | Date): Date | null {
  const date = typeof at === "string" ? new Date(at) : at;
  return Number.isNaN(date.getTime()) ? null : date;
}

function calendarDate(date: Date, timeZone?: string): string {
  return new Intl.DateTimeFormat("en-CA", {
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
    timeZone,
  }).format(date);
}

/** "Mon 5 Jan, 09:00" in the viewer's locale and zone; the year only when not this year. */
export function formatReminderTime(at: string | Date, options: ReminderTimeOptions): string {
  const date = toDate(at);
  if (!date) return "";
  const { now, locale, timeZone } = options;
  const yearOf = (d: Date) =>
    new Intl.DateTimeFormat("en", { year: "numeric", timeZone }).format(d);
  const day = new Intl.DateTimeFormat(locale, {
    weekday: "short",
    day: "numeric",
    month: "short",
    year: yearOf(date) === yearOf(now) ? undefined : "numeric",
    timeZone,
  })
    .format(date)
    .replace(/,/g, "");
  const time = new Intl.DateTimeFormat(locale, {
    hour: "2-digit",
    minute: "2-digit",
    timeZone,
  }).format(date);
  return `${day}, ${time}`;
}

/** The alarm-clock sign and the formatted time. */
export function reminderLabel(at: string | Date, options: ReminderTimeOptions): string {
  return `${REMINDER_ICON} ${formatReminderTime(at, options)}`;
}

/** "past" at or before now, "today" later on the same calendar date, else "later". */
export function reminderStatus(
  at: string | Date,
  options: { now: Date; timeZone?: string },
): ReminderStatus {
  const date = toDate(at);
  if (!date || date.getTime() <= options.now.getTime()) return "past";
  return calendarDate(date, options.timeZone) === calendarDate(options.now, options.timeZone)
    ? "today"
    : "later";
}

/** The chip a viewer sees: a label only when it differs from the stored text, and the status. */
export function reminderChipView(
  text: string,
  at: string | Date,
  options: ReminderTimeOptions,
): { label: string | null; status: ReminderStatus } {
  const formatted = formatReminderTime(at, options);
  const label = formatted ? reminderLabel(at, options) : "";
  return { label: label && label !== text ? label : null, status: reminderStatus(at, options) };
}

/** One preset time offered in a picker. */
export interface TimeChoice {
  id: string;
  label: string;
  at: Date;
}

function atLocal(base: Date, dayOffset: number, hour: number): Date {
  return new Date(base.getFullYear(), base.getMonth(), base.getDate() + dayOffset, hour, 0, 0, 0);
}

/** The reminder presets offered at a moment, in local time. */
export function reminderChoices(now: Date): TimeChoice[] {
  const choices: TimeChoice[] = [];
  const later = new Date(now.getTime() + 3 * 3_600_000);
  later.setMinutes(0, 0, 0);
  if (now.getHours() < 21 && later.getDate() === now.getDate()) {
    choices.push({ id: "later", label: "Later today", at: later });
  }
  if (now.getHours() < 17)
    choices.push({ id: "evening", label: "This evening", at: atLocal(now, 0, 18) });
  choices.push({ id: "tomorrow", label: "Tomorrow", at: atLocal(now, 1, 9) });
  const toMonday = (8 - now.getDay()) % 7 || 7;
  choices.push({ id: "monday", label: "Next Monday", at: atLocal(now, toMonday, 9) });
  return choices;
}

/** The snooze presets offered at a moment. */
export function snoozeChoices(now: Date): TimeChoice[] {
  const hour = new Date(now.getTime() + 3_600_000);
  hour.setSeconds(0, 0);
  return [
    { id: "hour", label: "Snooze 1 hour", at: hour },
    { id: "tomorrow", label: "Tomorrow 9:00", at: atLocal(now, 1, 9) },
  ];
}

/** The time of a snooze preset, or null for an unknown id. */
export function snoozeTime(id: string, now: Date): Date | null {
  return snoozeChoices(now).find((choice) => choice.id === id)?.at ?? null;
}

const pad = (value: number) => String(value).padStart(2, "0");

/** The value of a local date-time input: "YYYY-MM-DDTHH:MM". */
export function toLocalInputValue(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

/** The local date-time a date-time input's value names, or null when it names none. */
export function fromLocalInputValue(text: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/.exec(text);
  if (!match) return null;
  const [year, month, day, hour, minute] = match.slice(1).map(Number) as number[];
  const date = new Date(year as number, (month as number) - 1, day, hour, minute);
  const roundTrips =
    date.getFullYear() === year &&
    date.getMonth() === (month as number) - 1 &&
    date.getDate() === day &&
    date.getHours() === hour &&
    date.getMinutes() === minute;
  return roundTrips ? date : null;
}
