import { $isCodeNode } from "@lexical/code";
import {
  $createParagraphNode,
  $createRangeSelection,
  $getNodeByKey,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isTextNode,
  $setSelection,
  type LexicalNode,
  type NodeKey,
  type TextNode,
} from "lexical";
import { $insertBlockAfter, $insertDivider } from "../blocks/blockEdits";
import { $getBlockAtNode, $getTopLevelBlock, $isEmptyBlock } from "../blocks/blockQueries";
import { $turnInto } from "../blocks/turnInto";
import { $createPageLink } from "../inline/pageLinks";
import { $tableCellOf } from "../table-rules/tableModel";
import { $insertTableAt } from "../tables/insertTableAt";
import type { TableNode } from "@lexical/table";
import type { SlashItem } from "./slashItems";

/** The longest query the menu stays open for. */
export const SLASH_QUERY_MAX = 30;

/** Where the "/" of the query before the caret sits, and the query typed after it. */
export interface SlashQuery {
  query: string;
  node: TextNode;
  offset: number;
}

/** True where the slash menu never opens: in code blocks and table cells. */
export function $slashBlocked(node: LexicalNode): boolean {
  const block = $getBlockAtNode(node);
  return (block !== null && $isCodeNode(block)) || $tableCellOf(node) !== null;
}

/** The text after the last "/" before the caret, read back through the block's earlier text. */
export function $readSlashQuery(): SlashQuery | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
  const anchor = selection.anchor.getNode();
  if (!$isTextNode(anchor)) return null;
  let node: LexicalNode | null = anchor;
  let before = anchor.getTextContent().slice(0, selection.anchor.offset);
  let query = "";
  while ($isTextNode(node)) {
    const at = before.lastIndexOf("/");
    if (at >= 0) {
      query = before.slice(at + 1) + query;
      return query.length <= SLASH_QUERY_MAX ? { query, node, offset: at } : null;
    }
    query = before + query;
    node = node.getPreviousSibling();
    before = $isTextNode(node) ? node.getTextContent() : "";
  }
  return null;
}

/** Removes the "/" and the query up to the caret. */
export function $removeSlashQuery(found: SlashQuery): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const range = $createRangeSelection();
  range.anchor.set(found.node.getKey(), found.offset, "text");
  range.focus.set(selection.anchor.key, selection.anchor.offset, selection.anchor.type);
  $setSelection(range);
  range.removeText();
}

/**
 * Carries out an entry on the block that holds the caret: turns an empty block or inserts after
 * it, or adds a divider or a table. Returns the block's key for an entry handled by the host.
 */
export function $applySlashItem(
  item: SlashItem,
  createTypedTable: (() => TableNode) | null,
): NodeKey | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const block = $getBlockAtNode(selection.anchor.getNode());
  if (!block) return null;
  const { action } = item;
  switch (action.kind) {
    case "block":
      if ($isEmptyBlock(block)) $turnInto(block, action.type);
      else $insertBlockAfter(block, action.type);
      return null;
    case "divider":
      $insertDivider(block);
      return null;
    case "table":
      $insertTableAt(block);
      return null;
    case "typedTable":
      if (createTypedTable) $insertTableAt(block, createTypedTable, { r: 1, c: 0 });
      return null;
    case "host":
      return block.getKey();
  }
}

/**
 * Links a new sub-page at a block: in place of the block's top-level block when both are empty
 * (an empty item of a longer list keeps its list), else after that top-level block.
 */
export function $linkSubPage(blockKey: NodeKey, link: { url: string; title: string }): void {
  const block = $getNodeByKey(blockKey);
  const top = block ? ($getTopLevelBlock(block) ?? block) : null;
  const paragraph = $createParagraphNode().append($createPageLink(link.url, link.title));
  if (!top) return;
  if (block && $isElementNode(block) && $isEmptyBlock(block) && $isEmptyBlock(top))
    top.replace(paragraph);
  else top.insertAfter(paragraph);
  paragraph.selectEnd();
}
