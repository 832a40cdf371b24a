import type { Transformer } from "@lexical/markdown";
import { $getSelection, $setSelection, type ElementNode, type LexicalNode } from "lexical";
import { $createToggleContentNode } from "../nodes/ToggleNode";
import { $exportMarkdown } from "./markdownExport";
import { $importMarkdown } from "./markdownImport";

/** Deepest nesting of blocks inside blocks that an import builds; deeper ones stay text. */
export const MAX_BLOCK_NESTING = 16;

let nesting = 0;

/** How many nested block imports are running around the current one. */
export function markdownNesting(): number {
  return nesting;
}

/** The blocks a piece of Markdown stands for, built off-page so the page and caret stay put. */
export function $importMarkdownBlocks(
  markdown: string,
  transformers: Transformer[],
  preserveNewLines = true,
): LexicalNode[] {
  const selection = $getSelection();
  const holder = $createToggleContentNode();
  nesting += 1;
  try {
    $importMarkdown(markdown, transformers, holder, preserveNewLines);
  } finally {
    nesting -= 1;
  }
  $setSelection(selection);
  return holder.getChildren();
}

/** The Markdown of a container's blocks, one line feed between blocks. */
export function $exportMarkdownBlocks(container: ElementNode, transformers: Transformer[]): string {
  return $exportMarkdown(transformers, container, true);
}

/** Hands the page's whole transformer list, once it exists, to transformers that nest blocks. */
export type TransformerList = () => Transformer[];
