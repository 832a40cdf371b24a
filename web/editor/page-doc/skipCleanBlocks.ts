import type { Binding } from "@lexical/yjs";
import { $getNodeByKey, type ElementNode, type LexicalNode, type NodeKey } from "lexical";
import { $touchedChildren } from "./touchedChildren";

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
  if (element._children.length !== next.getChildrenSize()) return null;
  const keys = $touchedChildren(next.getKey(), prevNodeMap, dirtyElements, dirtyLeaves);
  if (!keys || keys.length > MAX_TOUCHED) return null;
  const touched: [number, NodeKey][] = [];
  for (const key of keys) {
    const index = element._children.indexOf(binding.collabNodeMap.get(key));
    if (index < 0) return null;
    touched.push([index, key]);
  }
  return touched;
}
