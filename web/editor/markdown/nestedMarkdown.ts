import {
  $convertFromMarkdownString,
  $convertToMarkdownString,
  type Transformer,
} from "@lexical/markdown";
import { $getSelection, $setSelection, type ElementNode, type LexicalNode } from "lexical";
import { $createToggleContentNode } from "../nodes/ToggleNode";

/** The blocks a piece of Markdown stands for, built off-page so the page and caret stay put. */
export function $importMarkdownBlocks(
  markdown: string,
  transformers: Transformer[],
  preserveNewLines = true,
): LexicalNode[] {
  const selection = $getSelection();
  const holder = $createToggleContentNode();
  $convertFromMarkdownString(markdown, transformers, holder, preserveNewLines);
  $setSelection(selection);
  return holder.getChildren();
}

/** The Markdown of a container's blocks, one line feed between blocks. */
export function $exportMarkdownBlocks(container: ElementNode, transformers: Transformer[]): string {
  return $convertToMarkdownString(transformers, container, true);
}

/** Hands the page's whole transformer list, once it exists, to transformers that nest blocks. */
export type TransformerList = () => Transformer[];
