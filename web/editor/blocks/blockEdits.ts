import { HorizontalRuleNode } from "@lexical/extension";
import { $createListItemNode, $isListItemNode } from "@lexical/list";
import { $createParagraphNode, $isParagraphNode, type LexicalNode } from "lexical";
import { $blockNodes, $getNestedWrapper, $getTopLevelBlock, $selectBlockEnd } from "./blockQueries";
import { $buildFromLines, $turnInto } from "./turnInto";
import { type BlockType } from "./blockTypes";
import { $follow, $joinAdjacentLists, type CopyMap } from "./listSurgery";
import { $removeRun } from "./removeRun";
import { $neighbourBlock } from "./blockMoves";
import { $copySavedForm } from "./savedCopy";

/** Inserts an empty block of a type after a block, caret at its end, and returns it. */
export function $insertBlockAfter(block: LexicalNode, type: BlockType): LexicalNode {
  if ($isListItemNode(block)) {
    const item = $createListItemNode();
    block.insertAfter(item);
    return $turnInto(item, type);
  }
  const { nodes } = $buildFromLines(type, [[]], []);
  nodes.reduce<LexicalNode>((previous, node) => previous.insertAfter(node), block);
  const first = nodes[0] as LexicalNode;
  $selectBlockEnd(first);
  return first;
}

/** Inserts a horizontal rule at a block: before an empty paragraph, else after the block. */
export function $insertDivider(block: LexicalNode): void {
  const rule = new HorizontalRuleNode();
  if ($isParagraphNode(block) && block.getTextContent() === "") {
    block.insertBefore(rule);
    block.selectStart();
    return;
  }
  const anchor = $isListItemNode(block) ? ($getTopLevelBlock(block) ?? block) : block;
  anchor.insertAfter(rule);
  const paragraph = $createParagraphNode();
  rule.insertAfter(paragraph);
  paragraph.selectStart();
}

/** Removes a block with what travels with it; returns the block that should take the caret next. */
export function $removeBlock(block: LexicalNode): LexicalNode | null {
  const up = $neighbourBlock(block, "up");
  const down = $neighbourBlock(block, "down");
  const { previous, next } = $removeRun($blockNodes(block));
  const copies: CopyMap = $joinAdjacentLists([previous, next]);
  for (const neighbour of [up, down]) {
    if (!neighbour) continue;
    const target = $follow(neighbour.target, copies);
    if (target.isAttached()) return target;
  }
  return null;
}

/** Inserts saved-form copies of a block (and its nested items) after it; returns the first copy. */
export function $duplicateBlock(block: LexicalNode): LexicalNode {
  const group = $blockNodes(block);
  const copies = group.map($copySavedForm);
  const last = $getNestedWrapper(block) ?? block;
  copies.reduce<LexicalNode>((previous, copy) => previous.insertAfter(copy), last);
  return copies[0] as LexicalNode;
}
