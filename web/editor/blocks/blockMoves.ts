import {
  $createListItemNode,
  $createListNode,
  $isListItemNode,
  $isListNode,
  type ListNode,
} from "@lexical/list";
import type { LexicalNode } from "lexical";
import { $isCalloutNode } from "../nodes/CalloutNode";
import { $isToggleContentNode } from "../nodes/ToggleNode";
import {
  $blockNodes,
  $isContentItem,
  $isWrapperItem,
  $getNestedWrapper,
  $outerOfList,
} from "./blockQueries";
import { $removeRun } from "./removeRun";
import { $follow, $joinAdjacentLists, $splitList, type CopyMap } from "./listSurgery";
import { $copySavedForm } from "./savedCopy";

/** Where a block goes relative to a target. */
export type Position = "before" | "after";
/** One step up or down. */
export type Direction = "up" | "down";

function $listItems(list: ListNode): LexicalNode[] {
  return list.getChildren().filter($isContentItem);
}

function $siblingNeighbour(block: LexicalNode, direction: Direction): LexicalNode | null {
  const parent = block.getParent();
  let candidate = direction === "up" ? block.getPreviousSibling() : block.getNextSibling();
  // The first block of a callout is its head line and stays there.
  if (direction === "up" && $isCalloutNode(parent) && candidate === parent.getFirstChild()) {
    candidate = null;
  }
  if ($isListNode(candidate)) {
    const items = $listItems(candidate);
    return (direction === "up" ? items[items.length - 1] : items[0]) ?? candidate;
  }
  if (candidate) return candidate;
  if ($isToggleContentNode(parent)) return parent.getParent();
  if ($isCalloutNode(parent)) return parent;
  return null;
}

/** The place one step up ("before" a target) or down ("after" it), or null at the edge. */
export function $neighbourBlock(
  block: LexicalNode,
  direction: Direction,
): { target: LexicalNode; position: Position } | null {
  const position: Position = direction === "up" ? "before" : "after";
  let subject: LexicalNode = block;
  if ($isContentItem(block)) {
    let candidate =
      direction === "up"
        ? block.getPreviousSibling()
        : ($getNestedWrapper(block) ?? block).getNextSibling();
    if (direction === "up" && $isWrapperItem(candidate)) candidate = candidate.getPreviousSibling();
    if ($isContentItem(candidate)) return { target: candidate, position };
    const list = block.getParentOrThrow<ListNode>();
    const wrapper = list.getParent();
    if ($isListItemNode(wrapper)) {
      const owner = wrapper.getPreviousSibling();
      return $isContentItem(owner) ? { target: owner, position } : null;
    }
    subject = list;
  }
  const target = $siblingNeighbour(subject, direction);
  return target ? { target, position } : null;
}

function $topOwner(list: ListNode): LexicalNode | null {
  let owner: LexicalNode | null = null;
  for (let current: ListNode | null = list; current;) {
    const wrapper: LexicalNode | null = current.getParent();
    if (!$isListItemNode(wrapper)) break;
    owner = wrapper.getPreviousSibling();
    const outer: LexicalNode | null = wrapper.getParent();
    current = $isListNode(outer) ? outer : null;
  }
  return owner;
}

function $adjustTarget(
  block: LexicalNode,
  movingType: string | null,
  target: LexicalNode,
  position: Position,
): { target: LexicalNode; position: Position } {
  for (;;) {
    if (!$isContentItem(target)) return { target, position };
    const list = target.getParentOrThrow<ListNode>();
    if (list.getListType() === movingType) return { target, position };
    if ($isListItemNode(list.getParent())) {
      if ($isListItemNode(block)) return { target, position };
      const owner = $topOwner(list);
      if (!owner || !$isContentItem(owner)) return { target, position };
      target = owner;
      position = "after";
      continue;
    }
    const items = list.getChildren();
    if (position === "before" && items[0] === target) return { target: list, position };
    const last = items[items.length - 1];
    if (position === "after" && (last === target || last === $getNestedWrapper(target))) {
      return { target: list, position };
    }
    return { target, position };
  }
}

function $alreadyThere(group: LexicalNode[], target: LexicalNode, position: Position): boolean {
  const first = group[0] as LexicalNode;
  const last = group[group.length - 1] as LexicalNode;
  const targetEnd = $getNestedWrapper(target) ?? target;
  if (position === "after" && targetEnd.getNextSibling() === first) return true;
  if (position === "before" && last.getNextSibling() === target) return true;
  const list = first.getParent();
  if ($isListNode(list) && !$isListItemNode(list.getParent())) {
    if (position === "before" && list.getLastChild() === last && list.getNextSibling() === target) {
      return true;
    }
    if (
      position === "after" &&
      list.getFirstChild() === first &&
      list.getPreviousSibling() === target
    ) {
      return true;
    }
  }
  return false;
}

function $place(node: LexicalNode, target: LexicalNode, side: Position): void {
  const nestedList = $isListNode(target) && $isListItemNode(target.getParent());
  const placed = $isListNode(node) && nestedList ? $createListItemNode().append(node) : node;
  const anchor = nestedList ? $outerOfList(target as ListNode) : target;
  if (side === "before") anchor.insertBefore(placed);
  else anchor.insertAfter(placed);
}

/** Moves a block with what travels with it before or after a target; returns the moved block. */
export function $moveBlock(
  block: LexicalNode,
  given: LexicalNode,
  givenPosition: Position,
): LexicalNode {
  const group = $blockNodes(block);
  if (group.some((node) => node === given || $isAncestor(node, given))) return block;
  const movingList = $isContentItem(block) ? block.getParentOrThrow<ListNode>() : null;
  const movingType = movingList ? movingList.getListType() : null;
  const { target, position } = $adjustTarget(block, movingType, given, givenPosition);
  if ($alreadyThere(group, target, position)) return block;
  const copies = group.map($copySavedForm);
  const { previous, next } = $removeRun(group);
  let placedNode: LexicalNode;
  if ($isContentItem(target)) {
    const list = target.getParentOrThrow<ListNode>();
    const index =
      position === "before"
        ? target.getIndexWithinParent()
        : ($getNestedWrapper(target) ?? target).getIndexWithinParent() + 1;
    if (list.getListType() === movingType) {
      list.splice(index, 0, copies);
      placedNode = copies[0] as LexicalNode;
    } else {
      placedNode = movingType
        ? $createListNode(movingList?.getListType()).append(...copies)
        : (copies[0] as LexicalNode);
      const { before, after } = $splitList(list, index);
      if (before) $place(placedNode, before, "after");
      else if (after) $place(placedNode, after, "before");
    }
  } else {
    placedNode = movingType
      ? $createListNode(movingList?.getListType()).append(...copies)
      : (copies[0] as LexicalNode);
    $place(placedNode, target, position);
  }
  const joins: CopyMap = $joinAdjacentLists([previous, next, placedNode]);
  const moved = $isListNode(placedNode) ? (copies[0] as LexicalNode) : placedNode;
  return $follow(moved, joins);
}

function $isAncestor(ancestor: LexicalNode, node: LexicalNode): boolean {
  for (let current = node.getParent(); current; current = current.getParent()) {
    if (current === ancestor) return true;
  }
  return false;
}

/** Moves a block one step up or down; null when there is no step to take. */
export function $moveBlockBy(block: LexicalNode, direction: Direction): LexicalNode | null {
  const neighbour = $neighbourBlock(block, direction);
  return neighbour ? $moveBlock(block, neighbour.target, neighbour.position) : null;
}
