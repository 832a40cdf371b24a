import { $isTableNode } from "@lexical/table";
import {
  $addUpdateTag,
  $createNodeSelection,
  $createParagraphNode,
  $getSelection,
  $isDecoratorNode,
  $isElementNode,
  $isNodeSelection,
  $isParagraphNode,
  $isRangeSelection,
  $setSelection,
  HISTORY_PUSH_TAG,
  type LexicalNode,
} from "lexical";

/** Whether a node is a block that is selected whole and never holds the caret. */
export function $isObjectBlock(node: LexicalNode | null): boolean {
  return $isDecoratorNode(node) && !node.isInline();
}

function $selectWhole(node: LexicalNode): void {
  const selection = $createNodeSelection();
  selection.add(node.getKey());
  $setSelection(selection);
}

/** Deleting selected object blocks: one undo step of its own, the selection moves beside them. */
export function $removeSelectedObjects(backward: boolean): boolean {
  const selection = $getSelection();
  if (!$isNodeSelection(selection)) return false;
  const nodes = selection.getNodes();
  if (nodes.length === 0 || !nodes.every($isObjectBlock)) return false;
  const removed = new Set(nodes.map((node) => node.getKey()));
  const ordered = [...nodes].sort((a, b) => (a.isBefore(b) ? -1 : 1));
  const first = ordered[0] as LexicalNode;
  const last = ordered[ordered.length - 1] as LexicalNode;
  let previous = first.getPreviousSibling();
  while (previous && removed.has(previous.getKey())) previous = previous.getPreviousSibling();
  let next = last.getNextSibling();
  while (next && removed.has(next.getKey())) next = next.getNextSibling();
  const parent = first.getParent();
  $addUpdateTag(HISTORY_PUSH_TAG);
  for (const node of nodes) node.remove();
  const [target, edge] = backward
    ? previous
      ? ([previous, "end"] as const)
      : ([next, "start"] as const)
    : next
      ? ([next, "start"] as const)
      : ([previous, "end"] as const);
  if (!target) {
    if (!parent) return true;
    const paragraph = $createParagraphNode();
    parent.append(paragraph);
    paragraph.select();
  } else if ($isObjectBlock(target)) {
    $selectWhole(target);
  } else if ($isElementNode(target)) {
    if (edge === "end") target.selectEnd();
    else target.selectStart();
  }
  return true;
}

/** Delete at the very end of a paragraph that a table or object block follows: step into it. */
export function $deleteForwardIntoBlock(): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return false;
  const anchor = selection.anchor.getNode();
  const paragraph = $isParagraphNode(anchor) ? anchor : anchor.getParent();
  if (!$isParagraphNode(paragraph)) return false;
  const atEnd =
    anchor === paragraph
      ? selection.anchor.offset === paragraph.getChildrenSize()
      : anchor === paragraph.getLastDescendant() &&
        selection.anchor.offset === anchor.getTextContentSize();
  if (!atEnd) return false;
  const next = paragraph.getNextSibling();
  const empty = paragraph.getTextContentSize() === 0;
  if ($isTableNode(next)) {
    if (empty) paragraph.remove();
    const firstCell = next.getFirstChild();
    const cell = $isElementNode(firstCell) ? firstCell.getFirstChild() : null;
    if ($isElementNode(cell)) cell.selectStart();
    return true;
  }
  if ($isObjectBlock(next) && next) {
    if (empty) paragraph.remove();
    $selectWhole(next);
    return true;
  }
  return false;
}
