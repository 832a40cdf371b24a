import type * as Y from "yjs";
import { metaMap } from "./document";
import { DAILY_PARENT_KEY, DAILY_TEMPLATE_KEY } from "./meta";
import { DAILY_MERGE_ORIGIN, META_ORIGIN } from "../sync/origins";
import { findPage } from "./pageAccess";
import { readPages, type PageEntry } from "./pages";
import { formatLongDate, shortWeekday } from "./templates";
import { comparePages, effectiveParents, trashedIds } from "./tree";

/** Title of the page that holds the daily notes. */
export const DAILY_PARENT_TITLE = "Daily notes";
/** Icon of the daily-notes parent: the calendar emoji. */
export const DAILY_PARENT_ICON = "\u{1F4C5}";

/** The daily-note choices stored in the workspace `meta`. */
export interface DailyMeta {
  parentId: string | null;
  templateId: string | null;
}

/** The local-calendar date key of a date, as in "2026-12-15". */
export function localDateKey(date: Date): string {
  const month = String(date.getMonth() + 1).padStart(2, "0");
  const day = String(date.getDate()).padStart(2, "0");
  return `${date.getFullYear()}-${month}-${day}`;
}

/** Noon of the key's day in local time, which exists also on days the clock changes. */
export function dateFromKey(key: string): Date {
  const [year, month, day] = key.split("-").map(Number);
  return new Date(year ?? 1970, (month ?? 1) - 1, day ?? 1, 12);
}

/** The title of a daily note, as in "Tue, 15 Dec 2026". */
export function dailyTitle(date: Date): string {
  return `${shortWeekday(date)}, ${formatLongDate(date)}`;
}

function byCreation(a: PageEntry, b: PageEntry): number {
  if (a.createdAt !== b.createdAt) return a.createdAt < b.createdAt ? -1 : 1;
  return comparePages(a, b);
}

/** Each day's note among the live pages: the earliest created when a day has several. */
export function dailyNotesByDate(pages: readonly PageEntry[]): Map<string, PageEntry> {
  const trashed = trashedIds(pages);
  const notes = new Map<string, PageEntry>();
  for (const page of [...pages].sort(byCreation)) {
    if (page.dailyDate !== null && !trashed.has(page.id) && !notes.has(page.dailyDate))
      notes.set(page.dailyDate, page);
  }
  return notes;
}

/** The day's note, or null. */
export function findDailyNote(pages: readonly PageEntry[], dateKey: string): PageEntry | null {
  return dailyNotesByDate(pages).get(dateKey) ?? null;
}

/** The note of the closest earlier day (negative direction) or later day, or null. */
export function adjacentDailyNote(
  pages: readonly PageEntry[],
  dateKey: string,
  direction: number,
): string | null {
  const keys = [...dailyNotesByDate(pages).keys()].sort();
  const key =
    direction < 0 ? keys.filter((k) => k < dateKey).at(-1) : keys.find((k) => k > dateKey);
  return key === undefined ? null : (dailyNotesByDate(pages).get(key)?.id ?? null);
}

function metaId(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** The stored daily-notes parent and template ids. */
export function readDailyMeta(ws: Y.Doc): DailyMeta {
  const meta = metaMap(ws);
  return {
    parentId: metaId(meta.get(DAILY_PARENT_KEY)),
    templateId: metaId(meta.get(DAILY_TEMPLATE_KEY)),
  };
}

function writeMetaId(ws: Y.Doc, key: string, id: string | null): void {
  const meta = metaMap(ws);
  if ((metaId(meta.get(key)) ?? null) === id && (id !== null || !meta.has(key))) return;
  ws.transact(() => (id === null ? meta.delete(key) : meta.set(key, id)), META_ORIGIN);
}

/** Makes the page the daily-notes parent (flagging it), or clears the choice for null. */
export function setDailyParent(ws: Y.Doc, pageId: string | null): void {
  const page = pageId === null ? null : findPage(ws, pageId);
  if (page && page.get("dailyParent") !== true)
    ws.transact(() => page.set("dailyParent", true), META_ORIGIN);
  writeMetaId(ws, DAILY_PARENT_KEY, pageId);
}

/** Chooses the template of new daily notes, or none for null. */
export function setDailyTemplate(ws: Y.Doc, pageId: string | null): void {
  writeMetaId(ws, DAILY_TEMPLATE_KEY, pageId);
}

/** The elected daily-notes parent: the earliest created live page flagged as one or named in `meta`. */
export function liveDailyParent(pages: readonly PageEntry[], meta: DailyMeta): string | null {
  const trashed = trashedIds(pages);
  const candidates = pages
    .filter((page) => !trashed.has(page.id) && (page.dailyParent || page.id === meta.parentId))
    .sort(byCreation);
  return candidates[0]?.id ?? null;
}

/** True when the template is the live parent or one of its ancestors, so copying it would nest it in itself. */
export function dailyTemplateIgnored(
  pages: readonly PageEntry[],
  meta: DailyMeta,
  templateId: string,
): boolean {
  const parents = effectiveParents(pages);
  let current = liveDailyParent(pages, meta);
  for (let steps = 0; current !== null && steps <= pages.length; steps++) {
    if (current === templateId) return true;
    current = parents.get(current) ?? null;
  }
  return false;
}

/** The template for new daily notes when it is usable, else null. */
export function liveDailyTemplate(pages: readonly PageEntry[], meta: DailyMeta): string | null {
  const id = meta.templateId;
  if (id === null) return null;
  const page = pages.find((p) => p.id === id);
  if (!page || !page.template || trashedIds(pages).has(id)) return null;
  return dailyTemplateIgnored(pages, meta, id) ? null : id;
}

/** Moves the notes of every other daily-notes parent under the elected one; returns the moved ids. */
export function mergeDailyParents(ws: Y.Doc): string[] {
  const pages = readPages(ws);
  const live = liveDailyParent(pages, readDailyMeta(ws));
  if (live === null) return [];
  const others = new Set(pages.filter((p) => p.dailyParent && p.id !== live).map((p) => p.id));
  const parents = effectiveParents(pages);
  const moved = pages
    .filter(
      (page) =>
        page.dailyDate !== null &&
        page.deletedAt === null &&
        others.has(parents.get(page.id) ?? ""),
    )
    .map((page) => page.id);
  if (moved.length > 0) {
    ws.transact(() => {
      for (const id of moved) findPage(ws, id)?.set("parentId", live);
    }, DAILY_MERGE_ORIGIN);
  }
  writeMetaId(ws, DAILY_PARENT_KEY, live);
  return moved;
}
