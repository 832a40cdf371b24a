import { $isLinkNode } from "@lexical/link";
import {
  $addUpdateTag,
  $getNodeByKey,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isParagraphNode,
  $isRangeSelection,
  $isRootNode,
  $isTextNode,
  $parseSerializedNode,
  HISTORY_PUSH_TAG,
  type LexicalNode,
  type NodeKey,
  type ParagraphNode,
  type RangeSelection,
  type SerializedElementNode,
  type SerializedLexicalNode,
} from "lexical";
import { $insertBlocksAtSelection } from "./insertBlocks";
import { $nextPastedBlocks, type PastedImage, type PastedMarkdown } from "./markdownPasteBlocks";

/** Blocks put into the page in the first frame of a long paste that is built whole first. */
export const LANDING_CHUNK_BLOCKS = 300;

// Stands in an image's link title while its block waits outside the page, so the link can be
// found again once the block is rebuilt.
const WAITING_IMAGE = "pgw-landing-image-";

/** A long paste on its way into the page, a part a frame. */
export interface Landing {
  /** The remote images of the part already in the page, standing in it as links. */
  readonly images: PastedImage[];
  /** How much of the paste is in the page, from 0 to 1. */
  progress(): number;
  /**
   * Puts about `share` more of the paste (a share of all of it; 1 or more for all the rest) into
   * the page; answers whether more waits.
   */
  $landNext(share: number): boolean;
  /** The block that ends what is in the page so far; the paste's last once all of it is in. */
  lastKey(): NodeKey;
}

function $serialize(node: LexicalNode): SerializedLexicalNode {
  const json = node.exportJSON();
  if ($isElementNode(node)) {
    (json as SerializedElementNode).children = node.getChildren().map($serialize);
  }
  return json;
}

function $forEachLink(node: LexicalNode, visit: (link: LexicalNode) => void): void {
  if ($isLinkNode(node)) visit(node);
  if ($isElementNode(node)) for (const child of node.getChildren()) $forEachLink(child, visit);
}

/** Puts `nodes` in after the block `after`, or before `before` when that one is gone; gives the last one placed. */
function $placeAfter(nodes: LexicalNode[], after: NodeKey, before: NodeKey): NodeKey {
  // Someone may have removed the blocks around the landing place meanwhile; the rest then goes
  // before the paste's closing block, or at the end of the page.
  let previous = $getNodeByKey(after);
  const closing = $getNodeByKey(before);
  for (const node of nodes) {
    if (previous?.isAttached()) previous = previous.insertAfter(node, false);
    else if (closing?.isAttached()) previous = closing.insertBefore(node, false);
    else previous = $getRoot().append(node).getLastChildOrThrow();
  }
  return previous?.getKey() ?? after;
}

// The paste is read whole and its closing block goes in with the first chunk, so that the text
// after the caret joins it as it would in a paste of one piece; the blocks between wait as JSON
// (the framework keeps no node from one update to the next) and are built again as they land.
function $landBuiltBlocks(selection: RangeSelection, pasted: PastedMarkdown): Landing | null {
  const { nodes, images } = $nextPastedBlocks(pasted);
  const head = nodes.slice(0, LANDING_CHUNK_BLOCKS);
  const middle = nodes.slice(LANDING_CHUNK_BLOCKS, -1);
  const last = nodes[nodes.length - 1];
  const lastOfHead = head[head.length - 1];
  if (middle.length === 0 || !last || !lastOfHead || head.length < 2) {
    if (nodes.length > 0) $insertBlocksAtSelection(selection, nodes);
    return null;
  }
  const marked = images.map((image, index) => {
    const link = $getNodeByKey(image.key);
    if ($isLinkNode(link)) link.setTitle(`${WAITING_IMAGE}${index}`);
    return link;
  });
  const blocks = middle.map($serialize);
  for (const link of marked) if ($isLinkNode(link)) link.setTitle(null);
  $insertBlocksAtSelection(selection, [...head, last]);
  const total = nodes.length;
  const before = last.getKey();
  let after = lastOfHead.getKey();
  const landingImages = [...images];
  return {
    images: landingImages,
    progress: () => 1 - blocks.length / total,
    lastKey: () => before,
    $landNext(share) {
      const batch = blocks
        .splice(0, Math.max(1, Math.ceil(share * total)))
        .map((json) => $parseSerializedNode(json));
      for (const node of batch) {
        $forEachLink(node, (link) => {
          const title = $isLinkNode(link) ? (link.getTitle() ?? "") : "";
          if (!$isLinkNode(link) || !title.startsWith(WAITING_IMAGE)) return;
          const index = Number(title.slice(WAITING_IMAGE.length));
          const image = landingImages[index];
          link.setTitle(null);
          if (image) landingImages[index] = { ...image, key: link.getKey() };
        });
      }
      after = $placeAfter(batch, after, before);
      return blocks.length > 0;
    },
  };
}

/** The top-level paragraph the caret ends, when nothing follows the caret in it. */
function $endOfTopParagraph(selection: RangeSelection): ParagraphNode | null {
  if (!selection.isCollapsed()) return null;
  const { anchor } = selection;
  let node: LexicalNode = anchor.getNode();
  const size = $isTextNode(node)
    ? node.getTextContentSize()
    : $isElementNode(node)
      ? node.getChildrenSize()
      : 1;
  if (anchor.offset < size) return null;
  while (!$isParagraphNode(node) || node.isInline()) {
    const parent: LexicalNode | null = node.getParent();
    if (node.getNextSibling() !== null || !$isElementNode(parent) || $isRootNode(parent)) {
      return null;
    }
    node = parent;
  }
  return $isRootNode(node.getParent()) ? node : null;
}

// At the end of a paragraph nothing waits to join the paste's last block, so the paste is read a
// stretch a frame and each stretch is built straight into the page. An empty paragraph, made as
// the caret's paragraph makes the next one, holds the place of the block the paste ends with.
function $landStretches(
  selection: RangeSelection,
  pasted: PastedMarkdown,
  firstShare: number,
  paragraph: ParagraphNode,
): Landing | null {
  const { reader } = pasted;
  const linesOf = (share: number) =>
    share >= 1 ? undefined : Math.max(1, Math.ceil(share * reader.lineCount));
  const first = $nextPastedBlocks(pasted, linesOf(firstShare));
  if (reader.done) {
    if (first.nodes.length > 0) $insertBlocksAtSelection(selection, first.nodes);
    return null;
  }
  const closing = paragraph.insertNewAfter(selection, false);
  if (!$isParagraphNode(closing)) return null;
  closing.remove();
  $insertBlocksAtSelection(selection, [...first.nodes, closing]);
  const before = closing.getKey();
  let after = closing.getPreviousSibling()?.getKey() ?? before;
  const images = [...first.images];
  return {
    images,
    progress: () => reader.progress,
    lastKey: () => after,
    $landNext(share) {
      const next = $nextPastedBlocks(pasted, linesOf(share));
      images.push(...next.images);
      after = $placeAfter(next.nodes, after, before);
      if (!reader.done) return true;
      const placeholder = $getNodeByKey(before);
      const last = $getNodeByKey(after);
      if (!$isParagraphNode(placeholder) || !placeholder.isEmpty() || !last?.isAttached()) {
        return false;
      }
      // As in a paste of one piece: the caret ends the last block, and the empty paragraph that
      // would have taken the text after the caret stays only below a block that holds no text.
      const selection = $getSelection();
      const caretWaits =
        $isRangeSelection(selection) &&
        selection.isCollapsed() &&
        selection.anchor.key === placeholder.getKey();
      if ($isElementNode(last)) placeholder.remove();
      if (caretWaits)
        (($isElementNode(last) ? last.getLastDescendant() : null) ?? last).selectEnd();
      return false;
    },
  };
}

/**
 * Puts the first part of a long paste, about `firstShare` of it, in at the selection as a new
 * undo step; answers the rest still to come, or null when all of it is in.
 */
export function $startLanding(
  selection: RangeSelection,
  pasted: PastedMarkdown,
  firstShare: number,
): Landing | null {
  $addUpdateTag(HISTORY_PUSH_TAG);
  const paragraph = $endOfTopParagraph(selection);
  return paragraph
    ? $landStretches(selection, pasted, firstShare, paragraph)
    : $landBuiltBlocks(selection, pasted);
}
