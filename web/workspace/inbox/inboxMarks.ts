import { $getState, $setState, createState, type LexicalNode } from "lexical";

/** The id of the blocks before the first inbox item. */
export const LEAD_ID = "lead";
/** Where an inbox item came from. */
export const INBOX_SOURCES = ["share", "note", "voice", "paste", "clip"] as const;
/** One of the inbox item sources. */
export type InboxSource = (typeof INBOX_SOURCES)[number];
/** The mark on the first block of an inbox item. */
export interface InboxMark {
  id: string;
  at: string;
  src: InboxSource;
}

/** Node-state key of the inbox mark. */
export const INBOX_KEY = "pgwInbox";
/** Node-state key of the snooze time. */
export const SNOOZE_KEY = "pgwSnooze";
/** Node-state key of the done time. */
export const DONE_KEY = "pgwDone";
/** Title and icon of the inbox page made on first capture. */
export const INBOX_TITLE = "Inbox";
export const INBOX_ICON = "\u{1F4E5}";
/** Longest title made from a line of captured text. */
export const TITLE_MAX = 120;

// Only a UTC time in this one form counts, so that items sort and compare the same on every device.
const TIMESTAMP_RE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$/;

/** The value when it is a UTC timestamp text, else empty. */
export function parseTime(value: unknown): string {
  return typeof value === "string" && TIMESTAMP_RE.test(value) && !Number.isNaN(Date.parse(value))
    ? value
    : "";
}

/** An inbox mark from a stored value, or null when its id is not 1 to 64 characters. */
export function parseMark(value: unknown): InboxMark | null {
  if (typeof value !== "object" || value === null) return null;
  const { id, at, src } = value as Record<string, unknown>;
  if (typeof id !== "string" || id.length < 1 || id.length > 64) return null;
  return {
    id,
    at: parseTime(at),
    src: (INBOX_SOURCES as readonly unknown[]).includes(src) ? (src as InboxSource) : "share",
  };
}

/** The inbox mark of a block. */
export const inboxState = createState(INBOX_KEY, { parse: parseMark });
/** Until when an item is snoozed, or empty. */
export const snoozeState = createState(SNOOZE_KEY, { parse: parseTime });
/** When an item was completed, or empty. */
export const doneState = createState(DONE_KEY, { parse: parseTime });

/** The block's inbox mark, or null. */
export function $getInboxMark(node: LexicalNode): InboxMark | null {
  return $getState(node, inboxState);
}

/** Puts an inbox mark on a block. */
export function $setInboxMark(node: LexicalNode, mark: InboxMark): void {
  $setState(node, inboxState, mark);
}

/** Sets the given item states on an item's first block. */
export function $setItemState(
  node: LexicalNode,
  states: { snoozedUntil?: string | null; doneAt?: string | null },
): void {
  if (states.snoozedUntil !== undefined) $setState(node, snoozeState, states.snoozedUntil ?? "");
  if (states.doneAt !== undefined) $setState(node, doneState, states.doneAt ?? "");
}

/** The snooze and done times of an item's first block, empty when unset. */
export function $itemStates(node: LexicalNode): { snoozedUntil: string; doneAt: string } {
  return { snoozedUntil: $getState(node, snoozeState), doneAt: $getState(node, doneState) };
}

/** A copy of a saved block without the inbox states; an emptied state object is dropped. */
export function stripInboxJson<T extends object>(block: T): T {
  const copy: Record<string, unknown> = { ...(block as Record<string, unknown>) };
  for (const key of [INBOX_KEY, SNOOZE_KEY, DONE_KEY]) delete copy[key];
  const nested = copy.$;
  if (typeof nested === "object" && nested !== null) {
    const rest: Record<string, unknown> = { ...(nested as Record<string, unknown>) };
    for (const key of [INBOX_KEY, SNOOZE_KEY, DONE_KEY]) delete rest[key];
    if (Object.keys(rest).length === 0) delete copy.$;
    else copy.$ = rest;
  }
  return copy as T;
}
