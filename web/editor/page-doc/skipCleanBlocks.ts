import type { Binding } from "@lexical/yjs";
import { $getNodeByKey, type ElementNode, type LexicalNode, type NodeKey } from "lexical";

type SyncChild = (
  this: unknown,
  binding: Binding,
  index: number,
  key: NodeKey,
  prevNodeMap: Map<NodeKey, LexicalNode> | null | undefined,
  dirtyElements: Map<NodeKey, boolean> | null | undefined,
  dirtyLeaves: Set<NodeKey> | null | undefined,
) => void;

type SyncChildren = (
  this: unknown,
  binding: Binding,
  next: ElementNode,
  prevNodeMap: Map<NodeKey, LexicalNode> | null | undefined,
  dirtyElements: Map<NodeKey, boolean> | null | undefined,
  dirtyLeaves: Set<NodeKey> | null | undefined,
) => void;

interface ElementSyncPrototype {
  _syncChildFromLexical?: SyncChild;
  syncChildrenFromLexical?: SyncChildren;
}

interface CollabElement {
  _children: unknown[];
  _syncChildFromLexical: SyncChild;
}

const SKIPS_CLEAN = Symbol("pgw-skips-clean-children");

/**
 * Makes the framework's document binding leave blocks untouched by an editor update alone when
 * it writes that update to the document.
 */
export function skipCleanBlocks(binding: Binding): void {
  // The binding compares every node of the page with its previous version on every update, so
  // one keystroke at the end of a long page walks all of it. A node that is still the very same
  // object and that the update did not mark dirty holds nothing new to write, nor do its
  // descendants: the editor marks every ancestor of a change dirty. (A whole new state set at
  // once brings new objects, so it is still compared in full.) The element class is the
  // framework's own, so the check goes on its prototype, once for every binding.
  const prototype = Object.getPrototypeOf(binding.root) as ElementSyncPrototype &
    Record<symbol, boolean>;
  const syncChild = prototype._syncChildFromLexical;
  const syncChildren = prototype.syncChildrenFromLexical;
  if (prototype[SKIPS_CLEAN] || typeof syncChild !== "function") return;
  if (typeof syncChildren !== "function") return;
  prototype[SKIPS_CLEAN] = true;
  prototype._syncChildFromLexical = function (
    this: unknown,
    binding,
    index,
    key,
    prevNodeMap,
    dirtyElements,
    dirtyLeaves,
  ) {
    const unchanged =
      dirtyElements &&
      dirtyLeaves &&
      !dirtyElements.has(key) &&
      !dirtyLeaves.has(key) &&
      prevNodeMap?.get(key) === $getNodeByKey(key);
    if (unchanged) return;
    syncChild.call(this, binding, index, key, prevNodeMap, dirtyElements, dirtyLeaves);
  };
  // Even skipping clean children, listing an element's children old and new walks all of them;
  // when the element itself is untouched the dirty marks say which children to visit.
  prototype.syncChildrenFromLexical = function (
    this: unknown,
    binding,
    next,
    prevNodeMap,
    dirtyElements,
    dirtyLeaves,
  ) {
    const element = this as CollabElement;
    const touched =
      prevNodeMap && dirtyElements && dirtyLeaves
        ? touchedChildren(binding, element, next, prevNodeMap, dirtyElements, dirtyLeaves)
        : null;
    if (!touched) {
      syncChildren.call(this, binding, next, prevNodeMap, dirtyElements, dirtyLeaves);
      return;
    }
    for (const [index, key] of touched) {
      element._syncChildFromLexical(binding, index, key, prevNodeMap, dirtyElements, dirtyLeaves);
    }
  };
}

// Past this many touched children, comparing the whole list costs no more than finding them.
const MAX_TOUCHED = 16;

const touchedByParent = new WeakMap<Map<NodeKey, boolean>, Map<NodeKey, NodeKey[]>>();

/** The update's dirty nodes by their parent before and after it, worked out once an update. */
function dirtyByParent(
  prevNodeMap: Map<NodeKey, LexicalNode>,
  dirtyElements: Map<NodeKey, boolean>,
  dirtyLeaves: Set<NodeKey>,
): Map<NodeKey, NodeKey[]> {
  const known = touchedByParent.get(dirtyElements);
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
  touchedByParent.set(dirtyElements, byParent);
  return byParent;
}

/**
 * The children an update touched of an element whose list of children it left as it was, with
 * their places among them; null when that cannot be told without comparing the whole list.
 */
function touchedChildren(
  binding: Binding,
  element: CollabElement,
  next: ElementNode,
  prevNodeMap: Map<NodeKey, LexicalNode>,
  dirtyElements: Map<NodeKey, boolean>,
  dirtyLeaves: Set<NodeKey>,
): [number, NodeKey][] | null {
  // The list runs from the element's first child along each child's next; a node the update
  // did not mark dirty is the very same object as before, so the list is unchanged when the
  // element's ends and size are, and no dirty child was linked anew or moved in or out.
  const key = next.getKey();
  const before = prevNodeMap.get(key) as ElementNode | undefined;
  const sameEnds =
    before !== undefined &&
    before.__first === next.__first &&
    before.__last === next.__last &&
    before.__size === next.__size &&
    element._children.length === next.__size;
  if (!sameEnds) return null;
  const dirty = dirtyByParent(prevNodeMap, dirtyElements, dirtyLeaves).get(key) ?? [];
  if (dirty.length > MAX_TOUCHED) return null;
  const touched: [number, NodeKey][] = [];
  for (const child of dirty) {
    const now = $getNodeByKey(child);
    const was = prevNodeMap.get(child);
    const relinked =
      !now ||
      !was ||
      now.__parent !== was.__parent ||
      now.__prev !== was.__prev ||
      now.__next !== was.__next;
    if (relinked) return null;
    const index = element._children.indexOf(binding.collabNodeMap.get(child));
    if (index < 0) return null;
    touched.push([index, child]);
  }
  return touched;
}
