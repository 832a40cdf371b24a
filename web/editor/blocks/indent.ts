import {
  $createListItemNode,
  $createListNode,
  $isListItemNode,
  $isListNode,
  type ListItemNode,
  type ListNode,
} from "@lexical/list";
import { $isTableCellNode } from "@lexical/table";
import { $findMatchingParent } from "@lexical/utils";
import {
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  type BaseSelection,
  type ElementNode,
  type LexicalNode,
} from "lexical";
import {
  $getDraggableBlock,
  $getNestedWrapper,
  $isContentItem,
  $isWrapperItem,
  $listOf,
} from "./blockQueries";
import { $removeIfEmpty } from "./listSurgery";

/** Which way blocks move: one level in or one level out. */
export type IndentDirection = "indent" | "outdent";

/** Whether a node lies inside a table cell. */
export function $inTableCell(node: LexicalNode): boolean {
  return $findMatchingParent(node, $isTableCellNode) !== null;
}

/** Whether a block takes an indent level of its own: paragraphs, headings and quotes do. */
export function $takesIndentLevel(node: LexicalNode | null): node is ElementNode {
  return (
    $isElementNode(node) &&
    !node.isInline() &&
    !$isRootNode(node) &&
    !$isListNode(node) &&
    !$isListItemNode(node) &&
    // Toggles, callouts, code blocks and tables say no themselves.
    node.canIndent()
  );
}

/** The block that indenting at a node moves: a list line, or a block that takes a level. */
export function $indentTarget(node: LexicalNode): LexicalNode | null {
  if ($inTableCell(node)) return null;
  const block = $getDraggableBlock(node);
  if ($isContentItem(block)) return block;
  return $takesIndentLevel(block) ? block : null;
}

/** The indent targets of a range selection, without duplicates, in order of first appearance. */
export function $selectionTargets(selection: BaseSelection | null): LexicalNode[] {
  if (!$isRangeSelection(selection)) return [];
  const nodes = [...selection.getNodes(), selection.anchor.getNode(), selection.focus.getNode()];
  const targets: LexicalNode[] = [];
  for (const node of nodes) {
    if ($isListNode(node) || ($isListItemNode(node) && !$isContentItem(node))) continue;
    const target = $indentTarget(node);
    if (target && !targets.includes(target)) targets.push(target);
  }
  return targets;
}

/** Whether a list line can go one level in: it needs a line or a sub-list before it. */
export function $canIndentItem(item: LexicalNode): item is ListItemNode {
  if (!$isContentItem(item)) return false;
  const previous = item.getPreviousSibling();
  return $isContentItem(previous) || $isWrapperItem(previous);
}

/** Moves a list line, with its sub-list, to the end of the sub-list of the line before it. */
export function $indentItem(item: ListItemNode): void {
  const list = item.getParent();
  const previous = item.getPreviousSibling();
  if (!$isListNode(list) || !$isListItemNode(previous)) return;
  const ownWrapper = $getNestedWrapper(item);
  let subList = $listOf(previous);
  if (!subList) {
    subList = $createListNode(list.getListType());
    previous.insertAfter($createListItemNode().append(subList));
  }
  subList.append(item);
  if (ownWrapper) item.insertAfter(ownWrapper);
  $removeIfEmpty(list);
}

/** Whether a list line can go one level out: its list is a sub-list. */
export function $canOutdentItem(item: LexicalNode): item is ListItemNode {
  return $isContentItem(item) && $isListItemNode(item.getParent()?.getParent() ?? null);
}

/** Moves a list line out of its sub-list; the lines after it in that sub-list become its own. */
export function $outdentItem(item: ListItemNode): void {
  const subList = item.getParent();
  const outerWrapper = subList?.getParent();
  if (!$isListNode(subList) || !$isListItemNode(outerWrapper)) return;
  let ownWrapper = $getNestedWrapper(item);
  const followers = (ownWrapper ?? item).getNextSiblings();
  outerWrapper.insertAfter(item);
  if (followers.length > 0) {
    ownWrapper ??= $createListItemNode().append($createListNode(subList.getListType()));
    (ownWrapper.getFirstChild() as ListNode).append(...followers);
  }
  if (ownWrapper) item.insertAfter(ownWrapper);
  $removeIfEmpty(subList);
}

function $canMove(block: LexicalNode, direction: IndentDirection): boolean {
  if ($isContentItem(block))
    return direction === "indent" ? $canIndentItem(block) : $canOutdentItem(block);
  return $takesIndentLevel(block) && (direction === "indent" || block.getIndent() > 0);
}

function $moveOne(block: LexicalNode, direction: IndentDirection): boolean {
  if (!$canMove(block, direction)) return false;
  if ($isContentItem(block)) {
    if (direction === "indent") $indentItem(block);
    else $outdentItem(block);
  } else if ($takesIndentLevel(block)) {
    block.setIndent(block.getIndent() + (direction === "indent" ? 1 : -1));
  }
  return true;
}

/** Indents or outdents blocks; a line's sub-list moves with it. Returns whether anything moved. */
export function $indentBlocks(blocks: readonly LexicalNode[], direction: IndentDirection): boolean {
  const attached = [...new Set(blocks)].filter((block) => block.isAttached());
  const carried = (block: LexicalNode) =>
    attached.some((other) => $getNestedWrapper(other)?.isParentOf(block) ?? false);
  const ordered = attached
    .filter((block) => !carried(block))
    .sort((a, b) => (a.isBefore(b) ? -1 : 1));
  if (direction === "outdent") ordered.reverse();
  let changed = false;
  for (const block of ordered) {
    if (block.isAttached() && $moveOne(block, direction)) changed = true;
  }
  return changed;
}

/** Whether indenting or outdenting the blocks would move any of them. */
export function $canIndentBlocks(
  blocks: readonly LexicalNode[],
  direction: IndentDirection,
): boolean {
  return blocks.some((block) => $canMove(block, direction));
}
