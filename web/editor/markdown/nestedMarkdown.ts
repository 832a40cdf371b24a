import { $convertFromMarkdownString, $convertToMarkdownString } from "@lexical/markdown";
import { $getSelection, $setSelection, type ElementNode, type LexicalNode } from "lexical";
import { $createToggleContentNode } from "../nodes/ToggleNode";
import { MARKDOWN_TRANSFORMERS } from "./markdownTransformers";

/** The blocks a piece of Markdown stands for, built off-page so the page and caret stay put. */
export function $importMarkdownBlocks(markdown: string, preserveNewLines = true): LexicalNode[] {
  const selection = $getSelection();
  const holder = $createToggleContentNode();
  $convertFromMarkdownString(markdown, MARKDOWN_TRANSFORMERS, holder, preserveNewLines);
  $setSelection(selection);
  return holder.getChildren();
}

/** The Markdown of a container's blocks, one line feed between blocks. */
export function $exportMarkdownBlocks(container: ElementNode): string {
  return $convertToMarkdownString(MARKDOWN_TRANSFORMERS, container, true);
}
