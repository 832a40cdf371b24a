import { $getNodeByKey, type ElementNode, type LexicalNode, type NodeKey } from "lexical";

// Kept by the state before the update: every commit starts from a state of its own, while the
// framework hands a later update the same map of dirty elements when an update dirtied none.
const byUpdate = new WeakMap<ReadonlyMap<NodeKey, LexicalNode>, Map<NodeKey, NodeKey[]>>();

/** An update's dirty nodes by their parent before and after it, worked out once an update. */
function dirtyByParent(
  prevNodeMap: ReadonlyMap<NodeKey, LexicalNode>,
  dirtyElements: Map<NodeKey, boolean>,
  dirtyLeaves: ReadonlySet<NodeKey>,
): Map<NodeKey, NodeKey[]> {
  const known = byUpdate.get(prevNodeMap);
  if (known) return known;
  const byParent = new Map<NodeKey, NodeKey[]>();
  const add = (parent: NodeKey | null | undefined, key: NodeKey) => {
    if (!parent) return;
    const keys = byParent.get(parent);
    if (!keys) byParent.set(parent, [key]);
    else if (keys.at(-1) !== key) keys.push(key);
  };
  for (const keys of [dirtyElements.keys(), dirtyLeaves]) {
    for (const key of keys) {
      add($getNodeByKey(key)?.__parent, key);
      add(prevNodeMap.get(key)?.__parent, key);
    }
  }
  byUpdate.set(prevNodeMap, byParent);
  return byParent;
}

/**
 * The children of an element that an update marked dirty, when the update left the element's
 * list of children as it was; null when the list may have changed. Reads the update's new
 * state, so it runs inside a read of it.
 */
export function $touchedChildren(
  key: NodeKey,
  prevNodeMap: ReadonlyMap<NodeKey, LexicalNode>,
  dirtyElements: Map<NodeKey, boolean>,
  dirtyLeaves: ReadonlySet<NodeKey>,
): NodeKey[] | null {
  // The list runs from the element's first child along each child's next. A node the update
  // did not mark dirty is the very same object as before, so the list is unchanged when the
  // element's ends and size are and no dirty child was linked anew or moved in or out.
  const now = $getNodeByKey<ElementNode>(key);
  const before = prevNodeMap.get(key) as ElementNode | undefined;
  if (
    !now ||
    !before ||
    before.__first !== now.__first ||
    before.__last !== now.__last ||
    before.__size !== now.__size
  ) {
    return null;
  }
  const touched = dirtyByParent(prevNodeMap, dirtyElements, dirtyLeaves).get(key) ?? [];
  // An element marked only as the ancestor of a change has a dirty child; without one, a whole
  // state was set at once and nothing can be told from the marks.
  if (touched.length === 0 && dirtyElements.get(key) === false) return null;
  for (const child of touched) {
    const is = $getNodeByKey(child);
    const was = prevNodeMap.get(child);
    const relinked =
      !is ||
      !was ||
      is.__parent !== was.__parent ||
      is.__prev !== was.__prev ||
      is.__next !== was.__next;
    if (relinked) return null;
  }
  return touched;
}
