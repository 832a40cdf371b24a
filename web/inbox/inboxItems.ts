import * as Y from "yjs";
import { pageRoot } from "../editor/page-doc/docShape";
import { elementText } from "../search/pageText";
import { normalizeSearchText } from "../search/searchText";
import type { PageEntry } from "../workspace/pages";
import {
  DONE_KEY,
  INBOX_KEY,
  LEAD_ID,
  parseMark,
  parseTime,
  SNOOZE_KEY,
  type InboxSource,
} from "../workspace/inbox/inboxMarks";

/** One captured item of an inbox page, read straight from its document. */
export interface InboxItem {
  docId: string;
  id: string;
  capturedAt: string;
  source: InboxSource;
  snoozedUntil: string;
  doneAt: string;
  index: number;
  size: number;
  text: string;
  empty: boolean;
}

/** The inbox pages outside the trash, oldest first; new items go to the first. */
export function inboxEntries(pages: readonly PageEntry[]): PageEntry[] {
  return pages
    .filter((page) => page.kind === "inbox" && !page.deletedAt)
    .sort((a, b) =>
      a.createdAt === b.createdAt
        ? a.id < b.id
          ? -1
          : a.id > b.id
            ? 1
            : 0
        : a.createdAt < b.createdAt
          ? -1
          : 1,
    );
}

/** An item's key among all inbox pages. */
export function itemKey(item: Pick<InboxItem, "docId" | "id">): string {
  return `${item.docId}/${item.id}`;
}

function stateOf(block: Y.XmlText | Y.XmlElement): Record<string, unknown> {
  const state: unknown = block.getAttribute("__state");
  if (state instanceof Y.Map) return state.toJSON() as Record<string, unknown>;
  return typeof state === "object" && state !== null ? (state as Record<string, unknown>) : {};
}

function blockText(block: Y.XmlText | Y.XmlElement, state: Record<string, unknown>): string {
  if (block instanceof Y.XmlText) return elementText(block);
  return ["url", "caption", "name"]
    .map((key) => state[key])
    .filter((value): value is string => typeof value === "string" && value !== "")
    .join(" ");
}

/** The items of an inbox page document, in order. */
export function readInboxItems(doc: Y.Doc, docId: string): InboxItem[] {
  const items: InboxItem[] = [];
  const seen = new Set<string>();
  const texts: string[] = [];
  let open: InboxItem | null = null;
  const close = (): void => {
    if (open) open.text = texts.join("\n");
    texts.length = 0;
  };
  let position = 0;
  for (let entry = pageRoot(doc)._start; entry !== null; entry = entry.right) {
    if (entry.deleted || !(entry.content instanceof Y.ContentType)) continue;
    const block = entry.content.type;
    if (!(block instanceof Y.XmlText || block instanceof Y.XmlElement)) continue;
    if (typeof block.getAttribute("__type") !== "string") continue;
    const index = position++;
    const state = stateOf(block);
    const text = blockText(block, state);
    const emptyText = block instanceof Y.XmlText && text === "";
    const mark = parseMark(state[INBOX_KEY]);
    if (mark && mark.id !== LEAD_ID && !seen.has(mark.id)) {
      seen.add(mark.id);
      close();
      open = {
        docId,
        id: mark.id,
        capturedAt: mark.at,
        source: mark.src,
        snoozedUntil: parseTime(state[SNOOZE_KEY]),
        doneAt: parseTime(state[DONE_KEY]),
        index,
        size: 1,
        text: "",
        empty: emptyText,
      };
      items.push(open);
      if (text !== "") texts.push(text);
      continue;
    }
    if (!open) {
      if (emptyText) continue;
      open = {
        docId,
        id: LEAD_ID,
        capturedAt: "",
        source: "note",
        snoozedUntil: "",
        doneAt: "",
        index,
        size: 0,
        text: "",
        empty: true,
      };
      items.push(open);
    }
    open.size = index - open.index + 1;
    if (!emptyText) open.empty = false;
    if (text !== "") texts.push(text);
  }
  close();
  return items;
}

function timeOf(text: string): number {
  return text === "" ? Number.NaN : Date.parse(text);
}

/** Whether the item waits for review now: not empty, not done, not snoozed past now. */
export function isDue(item: InboxItem, now: number): boolean {
  if (item.empty || item.doneAt !== "") return false;
  const until = timeOf(item.snoozedUntil);
  return !(until > now);
}

/** Oldest capture first (no time counts as earliest), then by page and position. */
export function compareItems(a: InboxItem, b: InboxItem): number {
  const ta = timeOf(a.capturedAt);
  const tb = timeOf(b.capturedAt);
  const va = Number.isNaN(ta) ? -Infinity : ta;
  const vb = Number.isNaN(tb) ? -Infinity : tb;
  if (va !== vb) return va < vb ? -1 : 1;
  if (a.docId !== b.docId) return a.docId < b.docId ? -1 : 1;
  return a.index - b.index;
}

/** The due items in review order; skipped ones come last, most recently skipped last of all. */
export function reviewQueue(
  items: readonly InboxItem[],
  now: number,
  seen: readonly string[] = [],
): InboxItem[] {
  const due = items.filter((item) => isDue(item, now)).sort(compareItems);
  if (seen.length === 0) return due;
  const order = new Map(seen.map((key, i) => [key, i]));
  const fresh = due.filter((item) => !order.has(itemKey(item)));
  const skipped = due
    .filter((item) => order.has(itemKey(item)))
    .sort((a, b) => (order.get(itemKey(a)) as number) - (order.get(itemKey(b)) as number));
  return [...fresh, ...skipped];
}

/** How many items are due. */
export function dueCount(items: readonly InboxItem[], now: number): number {
  let n = 0;
  for (const item of items) if (isDue(item, now)) n++;
  return n;
}

function isSnoozed(item: InboxItem, now: number): boolean {
  return !item.empty && item.doneAt === "" && timeOf(item.snoozedUntil) > now;
}

/** How many items sleep until a later time. */
export function snoozedCount(items: readonly InboxItem[], now: number): number {
  return items.filter((item) => isSnoozed(item, now)).length;
}

/** The earliest time a snoozed item wakes, or null. */
export function nextWake(items: readonly InboxItem[], now: number): number | null {
  let next: number | null = null;
  for (const item of items) {
    if (!isSnoozed(item, now)) continue;
    const at = timeOf(item.snoozedUntil);
    if (next === null || at < next) next = at;
  }
  return next;
}

function queryTokens(query: string): string[] {
  return normalizeSearchText(query)
    .split(/\s+/)
    .map((token) => token.replace(/^[-"]+/, "").replace(/"+$/, ""))
    .filter((token) => token !== "" && token !== "or");
}

/** The item that best answers a search: a due one first, else any; null when none matches. */
export function itemForQuery(
  items: readonly InboxItem[],
  query: string,
  now: number,
): InboxItem | null {
  const tokens = queryTokens(query);
  if (tokens.length === 0) return null;
  const candidates = items.filter((item) => !item.empty).sort(compareItems);
  const matches = (item: InboxItem) => {
    const text = normalizeSearchText(item.text);
    return tokens.every((token) => text.includes(token));
  };
  return (
    candidates.find((item) => isDue(item, now) && matches(item)) ?? candidates.find(matches) ?? null
  );
}
