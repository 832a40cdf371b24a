import {
  $createListItemNode,
  $createListNode,
  $isListItemNode,
  type ListNode,
} from "@lexical/list";
import type { LexicalNode, NodeKey } from "lexical";
import { $listOf, $outerOfList } from "./blockQueries";
import { $copySavedForm } from "./savedCopy";

/** Old node key to the copy that replaced it. */
export type CopyMap = Map<NodeKey, LexicalNode>;

/** The node that now stands for a node, following copies made by list surgery. */
export function $follow<T extends LexicalNode>(node: T, copies: CopyMap): T {
  let current: LexicalNode = node;
  for (let next = copies.get(current.getKey()); next; next = copies.get(current.getKey())) {
    current = next;
  }
  return current as T;
}

/** Places a new list next to another, in a wrapper item of its own when that one is nested. */
export function $placeListBeside(
  list: ListNode,
  newList: ListNode,
  side: "before" | "after",
): void {
  const nested = $isListItemNode(list.getParent());
  const placed = nested ? $createListItemNode().append(newList) : newList;
  const anchor = $outerOfList(list);
  if (side === "before") anchor.insertBefore(placed);
  else anchor.insertAfter(placed);
}

/** Removes a list that has no items, and its wrapper item when that is left empty. */
export function $removeIfEmpty(list: ListNode): void {
  if (!list.isAttached() || !list.isEmpty()) return;
  const parent = list.getParent();
  list.remove(true);
  if ($isListItemNode(parent) && parent.isEmpty()) parent.remove(true);
}

/** Splits a list at an index by copying its smaller half out; a tail split off restarts at 1. */
export function $splitList(
  list: ListNode,
  index: number,
): { before: ListNode | null; after: ListNode | null } {
  const items = list.getChildren();
  if (index <= 0) return { before: null, after: list };
  if (index >= items.length) return { before: list, after: null };
  const head = items.slice(0, index);
  const tail = items.slice(index);
  if (tail.length <= head.length) {
    const newList = $createListNode(list.getListType(), 1).append(...tail.map($copySavedForm));
    $placeListBeside(list, newList, "after");
    tail.forEach((item) => item.remove(true));
    return { before: list, after: newList };
  }
  const newList = $createListNode(list.getListType(), list.getStart()).append(
    ...head.map($copySavedForm),
  );
  $placeListBeside(list, newList, "before");
  head.forEach((item) => item.remove(true));
  list.setStart(1);
  return { before: newList, after: list };
}

/** Joins two lists by copying the smaller one's items into the larger. */
export function $joinLists(first: ListNode, second: ListNode): { list: ListNode; copies: CopyMap } {
  const copies: CopyMap = new Map();
  const firstItems = first.getChildren();
  const secondItems = second.getChildren();
  const copy = (item: LexicalNode): LexicalNode => {
    const made = $copySavedForm(item);
    copies.set(item.getKey(), made);
    return made;
  };
  if (secondItems.length <= firstItems.length) {
    first.append(...secondItems.map(copy));
    $outerOfList(second).remove(true);
    return { list: first, copies };
  }
  second.splice(0, 0, firstItems.map(copy));
  second.setStart(first.getStart());
  $outerOfList(first).remove(true);
  return { list: second, copies };
}

/** Joins each given list (or wrapper's list) with same-typed lists directly before and after it. */
export function $joinAdjacentLists(nodes: readonly (LexicalNode | null)[]): CopyMap {
  const copies: CopyMap = new Map();
  const merge = (more: CopyMap): void => more.forEach((value, key) => copies.set(key, value));
  for (const given of nodes) {
    if (!given) continue;
    const node = $follow(given, copies);
    if (!node.isAttached()) continue;
    let list = $listOf(node);
    if (!list) continue;
    const previous = $listOf($outerOfList(list).getPreviousSibling());
    if (previous && previous.getListType() === list.getListType()) {
      const joined = $joinLists(previous, list);
      merge(joined.copies);
      list = joined.list;
    }
    const next = $listOf($outerOfList(list).getNextSibling());
    if (next && next.getListType() === list.getListType()) merge($joinLists(list, next).copies);
  }
  return copies;
}
