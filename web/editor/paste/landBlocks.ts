import { $isLinkNode } from "@lexical/link";
import {
  $addUpdateTag,
  $getNodeByKey,
  $getRoot,
  $isElementNode,
  $parseSerializedNode,
  HISTORY_PUSH_TAG,
  type LexicalNode,
  type NodeKey,
  type RangeSelection,
  type SerializedElementNode,
  type SerializedLexicalNode,
} from "lexical";
import { $insertBlocksAtSelection } from "./insertBlocks";
import type { PastedImage } from "./markdownPasteBlocks";

/** Blocks put into the page in one frame while a long paste lands. */
export const LANDING_CHUNK_BLOCKS = 300;

// Stands in an image's link title while its block waits outside the page, so the link can be
// found again once the block is rebuilt.
const WAITING_IMAGE = "pgw-landing-image-";

/** Blocks of a paste that wait to be put into the page after the part already there; changed in place as they land. */
export interface WaitingBlocks {
  blocks: SerializedLexicalNode[];
  /** The last block put in so far; the next ones go right after it. */
  after: NodeKey;
  /** The paste's closing block, already in the page; the fallback place if `after` is gone. */
  before: NodeKey;
  images: PastedImage[];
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

/**
 * Puts the first chunk of a paste's blocks and its closing block in at the selection as a new
 * undo step; answers the blocks still to come, or null when all are in.
 */
export function $startLanding(
  selection: RangeSelection,
  nodes: LexicalNode[],
  images: PastedImage[],
  chunk: number = LANDING_CHUNK_BLOCKS,
): WaitingBlocks | null {
  $addUpdateTag(HISTORY_PUSH_TAG);
  const head = nodes.slice(0, chunk);
  const middle = nodes.slice(chunk, -1);
  const last = nodes[nodes.length - 1];
  const lastOfHead = head[head.length - 1];
  if (middle.length === 0 || !last || !lastOfHead || head.length < 2) {
    $insertBlocksAtSelection(selection, nodes);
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
  return { blocks, after: lastOfHead.getKey(), before: last.getKey(), images: [...images] };
}

/** Puts the next `count` waiting blocks into the page; answers whether any still wait. */
export function $landNext(waiting: WaitingBlocks, count: number): boolean {
  const batch = waiting.blocks.splice(0, count).map((json) => $parseSerializedNode(json));
  for (const node of batch) {
    $forEachLink(node, (link) => {
      const title = $isLinkNode(link) ? (link.getTitle() ?? "") : "";
      if (!$isLinkNode(link) || !title.startsWith(WAITING_IMAGE)) return;
      const index = Number(title.slice(WAITING_IMAGE.length));
      const image = waiting.images[index];
      link.setTitle(null);
      if (image) waiting.images[index] = { ...image, key: link.getKey() };
    });
  }
  // Someone may have removed the blocks around the landing place meanwhile; the rest then goes
  // before the paste's closing block, or at the end of the page.
  let previous = $getNodeByKey(waiting.after);
  const closing = $getNodeByKey(waiting.before);
  for (const node of batch) {
    if (previous?.isAttached()) previous = previous.insertAfter(node, false);
    else if (closing?.isAttached()) previous = closing.insertBefore(node, false);
    else previous = $getRoot().append(node).getLastChildOrThrow();
  }
  if (previous) waiting.after = previous.getKey();
  return waiting.blocks.length > 0;
}
