/** The page's text as find sees it: one searchable text per block, mapped to editor nodes. */
import {
  $getNodeByKey,
  $getRoot,
  $isElementNode,
  $isLineBreakNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
  type NodeKey,
  type UpdateListenerPayload,
} from "lexical";
import { $touchedChildren } from "../../editor/page-doc/touchedChildren";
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

/** The blocks' texts of a node's subtree in document order; text and line breaks join their nearest block. */
function $blocksIn(top: LexicalNode): FindBlock[] {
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
  visit(top);
  return blocks;
}

/** Every block's text in document order; text nodes and line breaks join their nearest block. */
export function $findBlocks(): FindBlock[] {
  return $blocksIn($getRoot());
}

/** The page's find blocks kept across edits, read again only where an edit touched the page. */
export interface FindBlockIndex {
  /** Takes note of what an update touched; sees every update after the index was made. */
  note(update: UpdateListenerPayload): void;
  /** What `$findBlocks` gives now; runs inside a read of the current state. */
  $blocks(): FindBlock[];
}

export function createFindBlockIndex(): FindBlockIndex {
  // Each top-level block's share of the blocks: a block holds only text below it, so the
  // shares in the page's order are the page's blocks, and an edit that keeps the page's list of
  // blocks changes only the shares of the blocks it touched.
  let shares: Map<NodeKey, FindBlock[]> | null = null;
  const touched = new Set<NodeKey>();
  return {
    note({ editorState, prevEditorState, dirtyElements, dirtyLeaves }) {
      if (!shares) return;
      const keys = editorState.read(() =>
        $touchedChildren("root", prevEditorState._nodeMap, dirtyElements, dirtyLeaves),
      );
      if (keys === null) shares = null;
      else for (const key of keys) touched.add(key);
    },
    $blocks() {
      const root = $getRoot();
      if (!shares) {
        shares = new Map(root.getChildren().map((top) => [top.getKey(), $blocksIn(top)]));
      } else {
        for (const key of touched) {
          const top = $getNodeByKey(key);
          if (top) shares.set(key, $blocksIn(top));
        }
      }
      touched.clear();
      const current = shares;
      return root.getChildrenKeys().flatMap((key) => current.get(key) ?? []);
    },
  };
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
