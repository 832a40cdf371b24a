import type { Binding } from "@lexical/yjs";

interface CollabElement {
  _parent: unknown;
  _children: unknown[];
  _xmlText: { length: number };
  getChildOffset(child: unknown): number;
}

const FINDS_BLOCKS_BY_INDEX = Symbol("pgw-finds-blocks-by-index");

/**
 * Makes the framework's document binding find a block's place in the page by its index: it
 * otherwise adds up the size of every block before it, for each block it puts in, so a paste of
 * thousands of blocks at the end of a long page costs the square of its length.
 */
export function findBlocksByIndex(binding: Binding): void {
  // The element class is the framework's own, so the change goes on its prototype, once.
  const prototype = Object.getPrototypeOf(binding.root) as CollabElement & Record<symbol, boolean>;
  const childOffset = prototype.getChildOffset;
  if (prototype[FINDS_BLOCKS_BY_INDEX] || typeof childOffset !== "function") return;
  prototype[FINDS_BLOCKS_BY_INDEX] = true;
  prototype.getChildOffset = function (this: CollabElement, child: unknown): number {
    // Every child takes at least one place in its element's text, so when there are as many
    // places as children (always so in the page itself, which holds only blocks) each takes
    // exactly one and a child's offset is its index.
    if (this._parent === null && this._xmlText.length === this._children.length) {
      return this._children.indexOf(child);
    }
    return childOffset.call(this, child);
  };
}
