import type * as Y from "yjs";
import type { PageEntry } from "./pages";
import { DEFAULT_SECTION_ID, readSections, type Section } from "./sections";
import { effectiveParents, type EffectiveParents, type TreeNode } from "./tree";

/** The section of every page: the section named by its top-level ancestor, else the default one. */
export function pageSections(
  pages: readonly Pick<PageEntry, "id" | "parentId" | "sectionId">[],
  sectionIds: ReadonlySet<string>,
  parents: EffectiveParents = effectiveParents(pages),
): Map<string, string> {
  const byId = new Map(pages.map((page) => [page.id, page]));
  const rootOf = new Map<string, string>();
  const sections = new Map<string, string>();
  for (const page of pages) {
    const path: string[] = [];
    let current = page.id;
    let root: string | undefined;
    for (let steps = 0; steps <= pages.length; steps++) {
      root = rootOf.get(current);
      if (root !== undefined) break;
      path.push(current);
      const parent = parents.get(current) ?? null;
      if (parent === null) {
        root = current;
        break;
      }
      current = parent;
    }
    for (const id of path) rootOf.set(id, root ?? id);
    const sectionId = byId.get(root ?? page.id)?.sectionId ?? null;
    sections.set(
      page.id,
      sectionId !== null && sectionId !== DEFAULT_SECTION_ID && sectionIds.has(sectionId)
        ? sectionId
        : DEFAULT_SECTION_ID,
    );
  }
  return sections;
}

/** The section of one page; the default section for an unknown page. */
export function sectionOfPage(ws: Y.Doc, pages: readonly PageEntry[], pageId: string): string {
  const sectionIds = new Set(readSections(ws).map((section) => section.id));
  return pageSections(pages, sectionIds).get(pageId) ?? DEFAULT_SECTION_ID;
}

/** The top-level nodes of the live tree grouped by section, with an empty list for every section. */
export function groupTreeBySection(
  tree: readonly TreeNode[],
  pages: readonly PageEntry[],
  sections: readonly Section[],
): Map<string, TreeNode[]> {
  const groups = new Map<string, TreeNode[]>(sections.map((section) => [section.id, []]));
  const ofPage = pageSections(pages, new Set(groups.keys()));
  for (const node of tree) {
    groups.get(ofPage.get(node.id) ?? DEFAULT_SECTION_ID)?.push(node);
  }
  return groups;
}
