import { folderOf, naturalCompare, plainTitle } from "./importPaths";

/** A page of an import plan. */
export interface TreePage {
  id: string;
  path: string;
  dir: string;
  base: string;
  notionId: string | null;
  format: "md" | "html" | "database";
  text: string;
  title: string;
  icon: string | null;
  csv: string | null;
  parent: TreePage | null;
  children: TreePage[];
  meta?: { parentId?: unknown; sectionId?: unknown; [key: string]: unknown };
  order?: number;
  listsChildren?: boolean;
}

/** What the tree needs beside the pages: own-export ids and how many sections lead the order. */
export interface TreeOptions {
  oldIds: ReadonlyMap<string, TreePage>;
  sections: number;
}

/** The pages a folder may belong to: pages beside it whose name matches the folder's, per folder. */
function folderCandidates(
  dir: string,
  byDir: ReadonlyMap<string, TreePage[]>,
  known: Map<string, TreePage[]>,
): TreePage[] {
  const cached = known.get(dir);
  if (cached) return cached;
  const segment = dir.slice(dir.lastIndexOf("/") + 1);
  const plainSegment = plainTitle(segment);
  const found = (byDir.get(folderOf(dir)) ?? []).filter((other) => {
    const plain = plainTitle(other.base);
    return other.base === segment || plain === segment || plain === plainSegment;
  });
  known.set(dir, found);
  return found;
}

function folderParent(
  page: TreePage,
  byDir: ReadonlyMap<string, TreePage[]>,
  known: Map<string, TreePage[]>,
): TreePage | null {
  for (let dir = page.dir; dir !== ""; dir = folderOf(dir)) {
    const candidates = folderCandidates(dir, byDir, known).filter((other) => other !== page);
    if (candidates.length === 1) return candidates[0] as TreePage;
    if (candidates.length > 1) {
      return (
        candidates.find(
          (candidate) =>
            (page.notionId !== null && candidate.text.includes(page.notionId)) ||
            (candidate.csv !== null && candidate.csv.includes(page.title)),
        ) ?? (candidates[0] as TreePage)
      );
    }
  }
  return null;
}

function positionIn(parent: TreePage | null, page: TreePage): number {
  if (!parent) return Infinity;
  const text = parent.text + (parent.csv ?? "");
  for (const needle of [page.notionId, encodeURIComponent(page.base), page.base]) {
    if (!needle) continue;
    const at = text.indexOf(needle);
    if (at >= 0) return at;
  }
  if (parent.csv !== null) {
    const at = parent.csv.indexOf(page.title);
    if (at >= 0) return parent.text.length + at;
  }
  return Infinity;
}

function sortSiblings(parent: TreePage | null, siblings: TreePage[]): void {
  const positions = new Map(siblings.map((page) => [page, positionIn(parent, page)]));
  siblings.sort((a, b) => {
    if (a.order !== undefined || b.order !== undefined) {
      const byOrder = (a.order ?? Infinity) - (b.order ?? Infinity);
      if (byOrder !== 0 && !Number.isNaN(byOrder)) return byOrder;
      return a.path < b.path ? -1 : a.path > b.path ? 1 : 0;
    }
    const byPosition = (positions.get(a) as number) - (positions.get(b) as number);
    if (byPosition !== 0 && !Number.isNaN(byPosition)) return byPosition;
    return naturalCompare(a.title, b.title) || (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);
  });
}

/** Links every page to its parent, detaches parent loops and orders siblings; answers the top pages. */
export function pageTree(pages: TreePage[], options: TreeOptions): { top: TreePage[] } {
  const byDir = new Map<string, TreePage[]>();
  for (const page of pages) {
    if (page.path.startsWith("\0")) continue;
    const list = byDir.get(page.dir) ?? [];
    list.push(page);
    byDir.set(page.dir, list);
  }
  const known = new Map<string, TreePage[]>();
  for (const page of pages) {
    if (page.path.startsWith("\0")) continue;
    if (page.meta) {
      const parentId = page.meta.parentId;
      const parent = typeof parentId === "string" ? options.oldIds.get(parentId) : undefined;
      const sectionId = page.meta.sectionId;
      page.parent =
        parent && parent !== page
          ? parent
          : (options.oldIds.get(`\0section:${typeof sectionId === "string" ? sectionId : ""}`) ??
            null);
    } else page.parent = folderParent(page, byDir, known);
  }
  // A page whose chain of parents comes back to itself is detached.
  for (const page of pages) {
    const seen = new Set<TreePage>([page]);
    for (let up = page.parent; up; up = up.parent) {
      if (seen.has(up)) {
        page.parent = null;
        break;
      }
      seen.add(up);
    }
  }
  const top: TreePage[] = [];
  for (const page of pages) (page.parent ? page.parent.children : top).push(page);
  for (const page of pages) sortSiblings(page, page.children);
  sortSiblings(null, top);
  return { top };
}
