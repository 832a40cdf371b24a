import * as Y from "yjs";
import { metaMap, pagesMap } from "./document";
import { DAILY_TEMPLATE_KEY } from "./meta";
import { PAGE_ORIGIN } from "./origins";
import { requirePage } from "./pageAccess";
import { newSortKey } from "./pageCreation";
import type { PageEntry } from "./pages";
import { readPages } from "./pages";
import { DEFAULT_SECTION_ID } from "./sections";
import { childrenByParent, descendantIds, trashedIds } from "./tree";
import { readDateKey } from "./values";

/** One page of a template copy: the template page it copies and the new page's id. */
export interface TemplateCopy {
  sourceId: string;
  id: string;
}

/** Where and how a template copy is placed. */
export interface FromTemplateOptions {
  parentId: string | null;
  sectionId?: string | null;
  title?: string;
  dailyDate?: string;
  atStart?: boolean;
  now?: Date;
  titleDate?: Date;
}

const WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const COPIED_SETTINGS = ["font", "smallText", "fullWidth", "toc", "textDir"] as const;
const PLACEHOLDER = /\{\{\s*(date|weekday)\s*\}\}/gi;

/** The first three letters of the English weekday name. */
export function shortWeekday(date: Date): string {
  return (WEEKDAYS[date.getDay()] ?? "").slice(0, 3);
}

/** The day of the month, the month abbreviation and the year, as in "15 Dec 2026". */
export function formatLongDate(date: Date): string {
  return `${date.getDate()} ${MONTHS[date.getMonth()]} ${date.getFullYear()}`;
}

function fillPlaceholders(title: string, date: Date): string {
  return title.replace(PLACEHOLDER, (_match, word: string) =>
    word.toLowerCase() === "date" ? formatLongDate(date) : (WEEKDAYS[date.getDay()] ?? ""),
  );
}

/**
 * The template and its live descendants in breadth-first order, each with a new id; empty when
 * the template is gone or the copy would land inside the template itself.
 */
export function templateCopyPlan(
  pages: readonly PageEntry[],
  templateId: string,
  newId: () => string,
  targetParentId: string | null,
): TemplateCopy[] {
  if (!pages.some((page) => page.id === templateId)) return [];
  if (targetParentId !== null && descendantIds(pages, templateId).has(targetParentId)) return [];
  const trashed = trashedIds(pages);
  const children = childrenByParent(pages);
  const plan: TemplateCopy[] = [];
  const queue = [templateId];
  for (let id = queue.shift(); id !== undefined; id = queue.shift()) {
    plan.push({ sourceId: id, id: newId() });
    for (const child of children.get(id) ?? []) {
      if (!trashed.has(child.id)) queue.push(child.id);
    }
  }
  return plan;
}

/** Adds the entries of a template copy in one change and returns the first new id. */
export function createFromTemplate(
  ws: Y.Doc,
  plan: readonly TemplateCopy[],
  options: FromTemplateOptions,
): string {
  const [first] = plan;
  if (!first) throw new Error("Empty template plan");
  const now = options.now ?? new Date();
  const titleDate = options.titleDate ?? now;
  const stamp = now.toISOString();
  const byId = new Map(readPages(ws).map((page) => [page.id, page]));
  const newIdOf = new Map(plan.map((copy) => [copy.sourceId, copy.id]));
  const sectionId = options.sectionId ?? DEFAULT_SECTION_ID;
  const firstKey = newSortKey(ws, options.parentId, sectionId, options.atStart ?? false);
  const maps = plan.map((copy, index) => {
    const source = byId.get(copy.sourceId);
    const stored = requirePage(ws, copy.sourceId);
    const isFirst = index === 0;
    const parentId = isFirst
      ? options.parentId
      : (newIdOf.get(source?.parentId ?? "") ?? options.parentId);
    const title =
      isFirst && options.title !== undefined
        ? options.title
        : fillPlaceholders(source?.title ?? "", titleDate);
    const fields: [string, unknown][] = [
      ["parentId", parentId],
      ["sortKey", isFirst ? firstKey : (source?.sortKey ?? firstKey)],
      ["title", title],
      ["icon", source?.icon ?? null],
      ["favorite", false],
      ["deletedAt", null],
      ["createdAt", stamp],
      ["editedAt", stamp],
    ];
    if (source?.cover) fields.push(["cover", source.cover]);
    if (source?.iconImage) fields.push(["iconImage", { mediaId: source.iconImage }]);
    for (const key of COPIED_SETTINGS) if (stored.has(key)) fields.push([key, stored.get(key)]);
    if (isFirst) {
      if (options.parentId === null && sectionId !== DEFAULT_SECTION_ID)
        fields.push(["sectionId", sectionId]);
      const dailyDate = readDateKey(options.dailyDate);
      if (dailyDate !== null) fields.push(["dailyDate", dailyDate]);
    }
    return [copy.id, new Y.Map<unknown>(fields)] as const;
  });
  ws.transact(() => {
    const pages = pagesMap(ws);
    for (const [id, map] of maps) pages.set(id, map);
  });
  return first.id;
}

/** Marks or unmarks a page as a template; unmarking the daily template also clears that choice. */
export function setPageTemplate(ws: Y.Doc, pageId: string, template: boolean): void {
  const page = requirePage(ws, pageId);
  ws.transact(() => {
    if (template) page.set("template", true);
    else page.delete("template");
    if (!template && metaMap(ws).get(DAILY_TEMPLATE_KEY) === pageId)
      metaMap(ws).delete(DAILY_TEMPLATE_KEY);
  }, PAGE_ORIGIN);
}
