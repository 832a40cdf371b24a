import { $isCodeNode } from "@lexical/code";
import { $isListItemNode, $isListNode, type ListType } from "@lexical/list";
import { $isHeadingNode, $isQuoteNode } from "@lexical/rich-text";
import { $isParagraphNode, type LexicalNode } from "lexical";
import { $isCalloutNode } from "../nodes/CalloutNode";
import { $isToggleNode, $isToggleTitleNode } from "../nodes/ToggleNode";

/** The kinds of block a user can turn a block into, with their menu labels, in menu order. */
export const BLOCK_TYPES = [
  { type: "paragraph", label: "Text" },
  { type: "h1", label: "Heading 1" },
  { type: "h2", label: "Heading 2" },
  { type: "h3", label: "Heading 3" },
  { type: "bullet", label: "Bulleted list" },
  { type: "number", label: "Numbered list" },
  { type: "check", label: "To-do list" },
  { type: "toggle", label: "Toggle" },
  { type: "quote", label: "Quote" },
  { type: "callout", label: "Callout" },
  { type: "code", label: "Code" },
] as const;

/** One of the block types. */
export type BlockType = (typeof BLOCK_TYPES)[number]["type"];

/** True for the three list block types. */
export function isListBlockType(type: BlockType): type is ListType {
  return type === "bullet" || type === "number" || type === "check";
}

/** The block type of a node, or null for nodes that are no kind of block. */
export function $getBlockType(node: LexicalNode | null): BlockType | null {
  if ($isParagraphNode(node)) return "paragraph";
  if ($isHeadingNode(node)) {
    const tag = node.getTag();
    return tag === "h1" || tag === "h2" ? tag : "h3";
  }
  if ($isListNode(node)) return node.getListType();
  if ($isListItemNode(node)) {
    const list = node.getParent();
    return $isListNode(list) ? list.getListType() : "bullet";
  }
  if ($isQuoteNode(node)) return "quote";
  if ($isCodeNode(node)) return "code";
  if ($isToggleNode(node) || $isToggleTitleNode(node)) return "toggle";
  if ($isCalloutNode(node)) return "callout";
  return null;
}
