/** The page's text as find sees it: one searchable text per block, mapped to editor nodes. */
import {
  $getRoot,
  $isElementNode,
  $isLineBreakNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
  type NodeKey,
} from "lexical";
import {
  $isToggleContentNode,
  $isToggleNode,
  type ToggleNode,
} from "../../editor/nodes/ToggleNode";

/** A run of a block's text that one node holds. */
export interface BlockPiece {
  key: NodeKey;
  start: number;
  end: number;
  /** False for a line break, which stands in the text as a newline. */
  text: boolean;
}

export interface FindBlock {
  key: NodeKey;
  text: string;
  pieces: BlockPiece[];
}

export interface TextPoint {
  key: NodeKey;
  offset: number;
}

function $blockOf(node: LexicalNode): ElementNode | null {
  for (let parent = node.getParent(); parent; parent = parent.getParent()) {
    if (!parent.isInline()) return parent;
  }
  return null;
}

/** Every block's text in document order; text nodes and line breaks join their nearest block. */
export function $findBlocks(): FindBlock[] {
  const blocks: FindBlock[] = [];
  const byKey = new Map<NodeKey, FindBlock>();
  const visit = (node: LexicalNode) => {
    if ($isTextNode(node) || $isLineBreakNode(node)) {
      const parent = $blockOf(node);
      if (!parent) return;
      let block = byKey.get(parent.getKey());
      if (!block) {
        block = { key: parent.getKey(), text: "", pieces: [] };
        byKey.set(block.key, block);
        blocks.push(block);
      }
      const piece = $isTextNode(node) ? node.getTextContent() : "\n";
      const start = block.text.length;
      block.text += piece;
      block.pieces.push({
        key: node.getKey(),
        start,
        end: block.text.length,
        text: $isTextNode(node),
      });
      return;
    }
    if ($isElementNode(node)) for (const child of node.getChildren()) visit(child);
  };
  visit($getRoot());
  return blocks;
}

/** The editor points of a block's text range, or null when no text node holds it. */
export function matchPoints(
  block: FindBlock,
  start: number,
  end: number,
): { start: TextPoint; end: TextPoint } | null {
  const texts = block.pieces.filter((piece) => piece.text);
  const first = texts.find((piece) => piece.end > start);
  const last = texts.filter((piece) => piece.start < end).pop();
  if (!first || !last) return null;
  return {
    start: { key: first.key, offset: Math.max(0, start - first.start) },
    end: { key: last.key, offset: Math.min(last.end - last.start, end - last.start) },
  };
}

/** The closed toggles whose bodies hide the node, outermost last. */
export function $closedTogglesOf(node: LexicalNode): ToggleNode[] {
  const closed: ToggleNode[] = [];
  let child: LexicalNode = node;
  for (let parent = node.getParent(); parent; parent = parent.getParent()) {
    if ($isToggleNode(parent) && $isToggleContentNode(child) && !parent.isOpen())
      closed.push(parent);
    child = parent;
  }
  return closed;
}

/** Opens every toggle that hides the node; answers whether any was closed. */
export function $revealNode(node: LexicalNode): boolean {
  const closed = $closedTogglesOf(node);
  for (const toggle of closed) toggle.setOpen(true);
  return closed.length > 0;
}
