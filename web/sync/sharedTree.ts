/** The fields of a shared page that the tree needs; the rest is passed on unread. */
export interface SharedPage {
  id: string;
  parentId: string | null;
  sortKey: string;
  sectionId?: string | null;
  role: string;
  [other: string]: unknown;
}

/** A shared page with its shared children. */
export interface SharedTreeNode {
  page: SharedPage;
  children: SharedTreeNode[];
}

function bySortKeyThenId(a: SharedPage, b: SharedPage): number {
  if (a.sortKey !== b.sortKey) return a.sortKey < b.sortKey ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/** The forest of shared pages: a page whose parent is not shared with the user is a root. */
export function buildSharedTree(pages: readonly SharedPage[]): SharedTreeNode[] {
  const ids = new Set(pages.map((p) => p.id));
  const children = new Map<string | null, SharedPage[]>();
  for (const page of pages) {
    const parent =
      page.parentId !== null && ids.has(page.parentId) && page.parentId !== page.id
        ? page.parentId
        : null;
    const list = children.get(parent) ?? [];
    list.push(page);
    children.set(parent, list);
  }
  const placed = new Set<string>();
  const build = (parent: string | null): SharedTreeNode[] =>
    (children.get(parent) ?? [])
      .slice()
      .sort(bySortKeyThenId)
      .filter((page) => !placed.has(page.id) && placed.add(page.id))
      .map((page) => ({ page, children: build(page.id) }));
  const roots = build(null);
  // Pages whose parents form a cycle are reachable from no root; each becomes a root once.
  for (const page of pages.slice().sort(bySortKeyThenId)) {
    if (!placed.has(page.id)) {
      placed.add(page.id);
      roots.push({ page, children: build(page.id) });
    }
  }
  return roots;
}

/** Shared pages that belong to no shared section. */
export function directSharedPages(pages: readonly SharedPage[]): SharedPage[] {
  return pages.filter((p) => !p.sectionId);
}

/** The tree of the shared pages of one section. */
export function sectionSharedTree(
  pages: readonly SharedPage[],
  sectionId: string,
): SharedTreeNode[] {
  return buildSharedTree(pages.filter((p) => p.sectionId === sectionId));
}
