import { $isDecoratorNode, $isElementNode, type LexicalNode, type RangeSelection } from "lexical";

const isBlock = (node: LexicalNode): boolean =>
  ($isElementNode(node) || $isDecoratorNode(node)) && !node.isInline();

/**
 * Inserts blocks at the selection exactly as the selection's own `insertNodes` does, in time that
 * grows with the number of blocks rather than with its square.
 */
export function $insertBlocksAtSelection(selection: RangeSelection, nodes: LexicalNode[]): void {
  // The framework works out each inserted block's place among its siblings by walking them from
  // the first, so a long paste at the end of a long page costs blocks × page. Only the first and
  // last block meet the text around the caret (they may merge with it); the framework inserts
  // those, and the blocks between go in after the first one without that walk.
  const first = nodes[0];
  const last = nodes[nodes.length - 1];
  if (nodes.length < 3 || !first || !last || !nodes.every(isBlock)) {
    selection.insertNodes(nodes);
    return;
  }
  selection.insertNodes([first, last]);
  const middle = nodes.slice(1, -1);
  let previous = last.getPreviousSibling();
  for (const node of middle) {
    if (previous) previous = previous.insertAfter(node, false);
    else previous = last.insertBefore(node, false);
  }
}
