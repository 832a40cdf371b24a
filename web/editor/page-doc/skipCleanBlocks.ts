import type { Binding } from "@lexical/yjs";
import { $getNodeByKey, type LexicalNode, type NodeKey } from "lexical";

type SyncChild = (
  this: unknown,
  binding: Binding,
  index: number,
  key: NodeKey,
  prevNodeMap: Map<NodeKey, LexicalNode> | null | undefined,
  dirtyElements: Map<NodeKey, boolean> | null | undefined,
  dirtyLeaves: Set<NodeKey> | null | undefined,
) => void;

interface ElementSyncPrototype {
  _syncChildFromLexical?: SyncChild;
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
  if (prototype[SKIPS_CLEAN] || typeof syncChild !== "function") return;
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
}
