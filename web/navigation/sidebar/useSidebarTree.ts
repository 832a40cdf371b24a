import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { TreeNode } from "../../workspace/tree";

/** Where each live page of the sections sits: its section and its parent as shown. */
export interface TreeIndex {
  sectionOf: ReadonlyMap<string, string>;
  parentOf: ReadonlyMap<string, string | null>;
}

/** Indexes the section trees in one pass. */
export function indexTrees(trees: ReadonlyMap<string, readonly TreeNode[]>): TreeIndex {
  const sectionOf = new Map<string, string>();
  const parentOf = new Map<string, string | null>();
  for (const [sectionId, roots] of trees) {
    const pending: [TreeNode, string | null][] = roots.map((node) => [node, null]);
    for (let next = pending.pop(); next; next = pending.pop()) {
      const [node, parent] = next;
      sectionOf.set(node.id, sectionId);
      parentOf.set(node.id, parent);
      for (const child of node.children) pending.push([child, node.id]);
    }
  }
  return { sectionOf, parentOf };
}

/** The page's ancestors as shown, nearest first. */
export function trailOf(index: TreeIndex, pageId: string): string[] {
  const trail: string[] = [];
  for (
    let id = index.parentOf.get(pageId) ?? null;
    id !== null;
    id = index.parentOf.get(id) ?? null
  )
    trail.push(id);
  return trail;
}

/** True when `rowId` is the page itself or lies below it. */
export function isWithin(index: TreeIndex, pageId: string, rowId: string): boolean {
  for (let id: string | null = rowId; id !== null; id = index.parentOf.get(id) ?? null)
    if (id === pageId) return true;
  return false;
}

/**
 * The pages expanded in the tree, held in memory only: the open page's ancestors open when it
 * changes (but not for the page open when the sidebar appeared), and a reveal opens them too.
 */
export function useExpandedPages(index: TreeIndex, activeId: string | null) {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const first = useRef(activeId);
  const expandTrail = useCallback(
    (pageId: string) => {
      const trail = trailOf(index, pageId);
      if (trail.length === 0) return;
      setExpanded((current) => {
        if (trail.every((id) => current.has(id))) return current;
        return new Set([...current, ...trail]);
      });
    },
    [index],
  );
  useEffect(() => {
    if (activeId === null || activeId === first.current) return;
    first.current = null;
    expandTrail(activeId);
  }, [activeId, expandTrail]);
  const toggle = useCallback(
    (pageId: string) =>
      setExpanded((current) => {
        const next = new Set(current);
        if (!next.delete(pageId)) next.add(pageId);
        return next;
      }),
    [],
  );
  const expand = useCallback(
    (pageId: string) =>
      setExpanded((current) => (current.has(pageId) ? current : new Set([...current, pageId]))),
    [],
  );
  return useMemo(
    () => ({ expanded, toggle, expand, expandTrail }),
    [expanded, toggle, expand, expandTrail],
  );
}
