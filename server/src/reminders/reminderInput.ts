import { parseReminderTime } from "../../../web/editor/inline/reminderToken.js";
import { parseDocId, type DocId } from "../sync/docIds.js";

/** Longest to-do text a claim carries. */
export const MAX_CLAIM_TEXT = 300;
const REMINDER_ID = /^[A-Za-z0-9_-]{8,64}$/;

/** A claim as sent by a client. */
export interface ClaimInput {
  pageId: DocId;
  reminderId: string;
  at: number;
  text: string;
  ifAbsent: boolean;
}

/** A snooze as sent by a client. */
export interface SnoozeInput {
  pageId: DocId;
  reminderId: string;
  notificationId: string | null;
  at: string;
  timeZone: string;
  locale: string;
}

type Parsed<T> = { ok: true; value: T } | { ok: false; message: string };

const fail = (message: string) => ({ ok: false as const, message });

function target(
  body: Record<string, unknown>,
): Parsed<{ pageId: DocId; reminderId: string; at: string }> {
  const page = parseDocId(body.pageId);
  if (!page || page.kind !== "page") return fail("pageId must be a page id.");
  if (typeof body.reminderId !== "string" || !REMINDER_ID.test(body.reminderId))
    return fail("reminderId must be 8 to 64 letters, digits, '_' or '-'.");
  const at = parseReminderTime(body.at);
  if (at === null) return fail("at must be an ISO-8601 date and time.");
  return { ok: true, value: { pageId: page.id, reminderId: body.reminderId, at } };
}

/** Reads a claim request. */
export function claimInput(body: Record<string, unknown>): Parsed<ClaimInput> {
  const base = target(body);
  if (!base.ok) return base;
  if (typeof body.text !== "string" || Array.from(body.text).length > MAX_CLAIM_TEXT)
    return fail(`text must be at most ${MAX_CLAIM_TEXT} characters.`);
  if (body.ifAbsent !== undefined && typeof body.ifAbsent !== "boolean")
    return fail("ifAbsent must be true or false.");
  const { pageId, reminderId, at } = base.value;
  return {
    ok: true,
    value: {
      pageId,
      reminderId,
      at: Date.parse(at),
      text: body.text,
      ifAbsent: body.ifAbsent === true,
    },
  };
}

function validZone(zone: unknown): zone is string {
  if (typeof zone !== "string" || zone.length > 64) return false;
  try {
    new Intl.DateTimeFormat("en", { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

function validLocale(locale: unknown): locale is string {
  if (typeof locale !== "string" || locale.length > 35) return false;
  try {
    return Intl.getCanonicalLocales(locale).length === 1;
  } catch {
    return false;
  }
}

/** Reads a snooze request. */
export function snoozeInput(body: Record<string, unknown>): Parsed<SnoozeInput> {
  const base = target(body);
  if (!base.ok) return base;
  const notificationId = body.notificationId ?? null;
  if (notificationId !== null && (typeof notificationId !== "string" || notificationId.length > 64))
    return fail("notificationId must be a notification id.");
  if (!validZone(body.timeZone)) return fail("timeZone must be a known time zone.");
  if (!validLocale(body.locale)) return fail("locale must be a language tag.");
  return {
    ok: true,
    value: { ...base.value, notificationId, timeZone: body.timeZone, locale: body.locale },
  };
}
