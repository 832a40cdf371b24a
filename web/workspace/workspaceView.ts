import type * as Y from "yjs";
import { groupTreeBySection } from "./pageSections";
import { readPages, type PageEntry } from "./pages";
import { readSections, type Section } from "./sections";
import { buildTree, trashedIds, type TreeNode } from "./tree";

/** The workspace lists as screens show them. */
export interface WorkspaceView {
  allPages: readonly PageEntry[];
  pages: readonly PageEntry[];
  tree: readonly TreeNode[];
  sections: readonly Section[];
  sectionTrees: ReadonlyMap<string, TreeNode[]>;
}

/** The pages as listed: while an inbox page is live, every inbox page outside the trash is left out. */
export function listedPages(pages: readonly PageEntry[]): readonly PageEntry[] {
  const inboxes = pages.filter((page) => page.kind === "inbox");
  if (inboxes.length === 0) return pages;
  const trashed = trashedIds(pages);
  if (inboxes.every((page) => trashed.has(page.id))) return pages;
  return pages.filter((page) => page.kind !== "inbox" || trashed.has(page.id));
}

/**
 * Keeps the lists of a workspace document: read again lazily after each update, the same objects
 * between updates, and sections replaced only when their content changed.
 */
export function createWorkspaceView(ws: Y.Doc): {
  read(): WorkspaceView;
  subscribe(listener: () => void): () => void;
  dispose(): void;
} {
  let stale = true;
  let view: WorkspaceView | null = null;
  let sectionsJson = "";
  const listeners = new Set<() => void>();
  const onUpdate = () => {
    stale = true;
    for (const listener of [...listeners]) listener();
  };
  ws.on("update", onUpdate);
  return {
    read() {
      if (view && !stale) return view;
      stale = false;
      const allPages = readPages(ws);
      const pages = listedPages(allPages);
      const freshSections = readSections(ws);
      const json = JSON.stringify(freshSections);
      const sections = view && json === sectionsJson ? view.sections : freshSections;
      sectionsJson = json;
      const tree = buildTree(pages);
      view = {
        allPages,
        pages,
        tree,
        sections,
        sectionTrees: groupTreeBySection(tree, pages, sections),
      };
      return view;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose() {
      ws.off("update", onUpdate);
      listeners.clear();
    },
  };
}
