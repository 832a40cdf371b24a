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

/**
 * The children an update touched of an element whose own node the update left alone, with their
 * places among its children; null when that cannot be told without comparing the whole list.
 */
function touchedChildren(
  binding: Binding,
  element: CollabElement,
  next: ElementNode,
  prevNodeMap: Map<NodeKey, LexicalNode>,
  dirtyElements: Map<NodeKey, boolean>,
  dirtyLeaves: Set<NodeKey>,
): [number, NodeKey][] | null {
  // Adding, removing or moving a child rewrites its parent's node, so a parent that is still the
  // very same object keeps the very same children, and only the ones marked dirty hold news.
  const key = next.getKey();
  if (prevNodeMap.get(key) !== next || element._children.length !== next.getChildrenSize()) {
    return null;
  }
  const touched: [number, NodeKey][] = [];
  for (const dirty of [...dirtyElements.keys(), ...dirtyLeaves]) {
    const node = $getNodeByKey(dirty);
    if (node?.__parent !== key) continue;
    const index = element._children.indexOf(binding.collabNodeMap.get(dirty));
    if (index < 0) return null;
    touched.push([index, dirty]);
  }
  return touched;
}
