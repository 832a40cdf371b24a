import { $isListItemNode, $isListNode, type ListItemNode, type ListNode } from "@lexical/list";
import {
  $createNodeSelection,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  $setSelection,
  type ElementNode,
  type LexicalNode,
} from "lexical";
import { $isCalloutNode, type CalloutNode } from "../nodes/CalloutNode";
import {
  $isToggleContentNode,
  $isToggleNode,
  $isToggleTitleNode,
  type ToggleNode,
} from "../nodes/ToggleNode";

/** True for the nodes whose children are blocks: the root, a toggle body and a callout. */
export function $isContainer(node: LexicalNode | null): boolean {
  return $isRootNode(node) || $isToggleContentNode(node) || $isCalloutNode(node);
}

/** A list line with text: a list item whose first child is not a list. */
export function $isContentItem(node: LexicalNode | null): node is ListItemNode {
  return $isListItemNode(node) && !$isListNode(node.getFirstChild());
}

/** A list item that only holds the nested list of the item before it. */
export function $isWrapperItem(node: LexicalNode | null): node is ListItemNode {
  return $isListItemNode(node) && $isListNode(node.getFirstChild());
}

/** The item holding a content item's nested list, when it has one. */
export function $getNestedWrapper(item: LexicalNode): ListItemNode | null {
  if (!$isContentItem(item)) return null;
  const next = item.getNextSibling();
  return $isWrapperItem(next) ? next : null;
}

/** A block with what travels with it: a content item and its nested wrapper, or the block alone. */
export function $blockNodes(block: LexicalNode): LexicalNode[] {
  const wrapper = $getNestedWrapper(block);
  return wrapper ? [block, wrapper] : [block];
}

/** The list a node stands for: the node itself, or the nested list of a wrapper item. */
export function $listOf(node: LexicalNode | null): ListNode | null {
  if ($isListNode(node)) return node;
  if ($isWrapperItem(node)) return node.getFirstChild() as ListNode;
  return null;
}

/** The node a list is placed by: its wrapper item when nested, else the list. */
export function $outerOfList(list: ListNode): ElementNode {
  const parent = list.getParent();
  return $isListItemNode(parent) ? parent : list;
}

/** The ancestor (or the node) directly under the root. */
export function $getTopLevelBlock(node: LexicalNode): LexicalNode | null {
  let current: LexicalNode | null = node;
  while (current && !$isRootNode(current.getParent())) current = current.getParent();
  return current;
}

/** The block a node belongs to: its toggle for a title, a list item, or the child of a container. */
export function $getBlockAtNode(node: LexicalNode): LexicalNode | null {
  let current: LexicalNode | null = node;
  while (current && !$isRootNode(current)) {
    if ($isToggleTitleNode(current)) return current.getParent();
    if ($isListItemNode(current)) return current;
    const parent: ElementNode | null = current.getParent();
    if (parent && ($isRootNode(parent) || parent.isShadowRoot())) return current;
    current = parent;
  }
  return null;
}

/** The block at the caret, or null without a range selection. */
export function $getSelectedBlock(): LexicalNode | null {
  const selection = $getSelection();
  return $isRangeSelection(selection) ? $getBlockAtNode(selection.anchor.getNode()) : null;
}

/** Puts the caret at the end of a block (a toggle's title; a list's or callout's first child). */
export function $selectBlockEnd(block: LexicalNode): void {
  let target: LexicalNode | null = block;
  if ($isToggleNode(block)) target = block.getTitle();
  else if ($isListNode(block) || $isCalloutNode(block)) target = block.getFirstChild();
  if ($isElementNode(target)) {
    target.selectEnd();
  } else if (target) {
    const selection = $createNodeSelection();
    selection.add(target.getKey());
    $setSelection(selection);
  }
}

/** True for a block without text; a callout never counts as empty, a toggle by its title. */
export function $isEmptyBlock(block: LexicalNode): boolean {
  if ($isCalloutNode(block)) return false;
  if ($isToggleNode(block)) return (block.getTitle()?.getTextContent() ?? "") === "";
  return block.getTextContent() === "";
}

/** The toggle or callout a block sits in, or null directly under the root. */
export function $getContainer(block: LexicalNode): ToggleNode | CalloutNode | null {
  let current = block.getParent();
  while (current && !$isContainer(current)) current = current.getParent();
  if ($isToggleContentNode(current)) {
    const toggle = current.getParent();
    return $isToggleNode(toggle) ? toggle : null;
  }
  return $isCalloutNode(current) ? current : null;
}

/** Opens or closes a toggle; a caret inside a closing body moves to the end of the title. */
export function $setToggleOpen(toggle: ToggleNode, open: boolean): void {
  toggle.setOpen(open);
  if (open) return;
  const selection = $getSelection();
  const body = toggle.getContent();
  if (!$isRangeSelection(selection) || !body) return;
  if (body.isParentOf(selection.anchor.getNode())) toggle.getTitle()?.selectEnd();
}

/** The block a drag handle next to a node moves; a callout's head line drags the callout. */
export function $getDraggableBlock(node: LexicalNode): LexicalNode | null {
  let current: LexicalNode | null = node;
  if ($isListNode(node)) current = node.getChildren().find($isContentItem) ?? node;
  let candidate: LexicalNode | null = null;
  while (current && !$isRootNode(current)) {
    if ($isToggleTitleNode(current)) current = current.getParent();
    if (!current) break;
    if ($isContentItem(current) || (!$isListNode(current) && $isContainer(current.getParent()))) {
      candidate = current;
      break;
    }
    current = current.getParent();
  }
  if (!candidate) return null;
  let top: LexicalNode = candidate;
  while (top.getParent() && !$isContainer(top.getParent())) top = top.getParent() as LexicalNode;
  const container = top.getParent();
  return $isCalloutNode(container) && container.getFirstChild() === top ? container : candidate;
}
