import { $isListNode, type ListNode } from "@lexical/list";
import type { LexicalNode } from "lexical";
import { $isContainer } from "./blockQueries";
import { $removeIfEmpty } from "./listSurgery";

/** Removes a run of sibling nodes and returns the nodes that met around it. */
export function $removeRun(run: readonly LexicalNode[]): {
  previous: LexicalNode | null;
  next: LexicalNode | null;
} {
  let first = run[0] as LexicalNode;
  let last = run[run.length - 1] as LexicalNode;
  // Climb through ancestors that held nothing but the run, so the neighbours are real siblings.
  for (
    let parent = first.getParent();
    parent &&
    !$isContainer(parent) &&
    parent.getFirstChild() === first &&
    parent.getLastChild() === last;
    parent = first.getParent()
  ) {
    first = parent;
    last = parent;
  }
  const previous = first.getPreviousSibling();
  const next = last.getNextSibling();
  const lists = new Set<ListNode>();
  for (const node of run) {
    const parent = node.getParent();
    if ($isListNode(parent)) lists.add(parent);
    node.remove(true);
  }
  lists.forEach($removeIfEmpty);
  return { previous, next };
}
