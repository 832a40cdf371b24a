import type * as Y from "yjs";
import { pageSections } from "./pageSections";
import { readPages, type PageEntry } from "./pages";
import { DEFAULT_SECTION_ID, readSections } from "./sections";
import { childrenByParent, comparePages, effectiveParents, type EffectiveParents } from "./tree";

/** One reading of the tree that an edit works from. */
export interface TreeView {
  pages: PageEntry[];
  byId: Map<string, PageEntry>;
  parents: EffectiveParents;
  children: Map<string | null, PageEntry[]>;
  sectionIds: Set<string>;
  sectionOf: Map<string, string>;
}

/** Reads the pages and sections once, with everything an edit needs to place pages. */
export function viewTree(ws: Y.Doc): TreeView {
  const pages = readPages(ws);
  const parents = effectiveParents(pages);
  const sectionIds = new Set(readSections(ws).map((section) => section.id));
  return {
    pages,
    byId: new Map(pages.map((page) => [page.id, page])),
    parents,
    children: childrenByParent(pages, parents),
    sectionIds,
    sectionOf: pageSections(pages, sectionIds, parents),
  };
}

/** The section a page belongs to now. */
export function sectionIn(view: TreeView, pageId: string): string {
  return view.sectionOf.get(pageId) ?? DEFAULT_SECTION_ID;
}

/**
 * The pages of a slot in sibling order, trashed ones included so that a restored page finds its
 * old neighbours; at the top level only those of the given section.
 */
export function slotSiblings(
  view: TreeView,
  parentId: string | null,
  sectionId: string,
  excludeId?: string,
): PageEntry[] {
  return (view.children.get(parentId) ?? []).filter(
    (page) =>
      page.id !== excludeId && (parentId !== null || sectionIn(view, page.id) === sectionId),
  );
}

/** The last page of a slot in sibling order, or null for an empty slot. */
export function lastOf(pages: readonly PageEntry[]): PageEntry | null {
  return pages.reduce<PageEntry | null>(
    (last, page) => (!last || comparePages(page, last) > 0 ? page : last),
    null,
  );
}
