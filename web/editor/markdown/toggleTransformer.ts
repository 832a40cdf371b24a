import type { MultilineElementTransformer } from "@lexical/markdown";
import { $isElementNode } from "lexical";
import {
  $buildToggle,
  $isToggleNode,
  ToggleContentNode,
  ToggleNode,
  ToggleTitleNode,
} from "../nodes/ToggleNode";
import {
  $exportMarkdownBlocks,
  $importMarkdownBlocks,
  MAX_BLOCK_NESTING,
  markdownNesting,
  type TransformerList,
} from "./nestedMarkdown";

const START_RE = /^<details( open)?>\s*$/;
const END_RE = /^<\/details>\s*$/;
const SUMMARY_RE = /^<summary>(.*)<\/summary>\s*$/;

function closingLine(lines: readonly string[], start: number): number | null {
  let depth = 0;
  for (let index = start; index < lines.length; index += 1) {
    const line = lines[index] as string;
    if (START_RE.test(line)) depth += 1;
    else if (END_RE.test(line)) depth -= 1;
    if (depth === 0) return index;
  }
  return null;
}

function trimBlankLines(lines: string[]): string[] {
  let start = 0;
  let end = lines.length;
  while (start < end && (lines[start] as string).trim() === "") start += 1;
  while (end > start && (lines[end - 1] as string).trim() === "") end -= 1;
  return lines.slice(start, end);
}

/** A toggle as a <details> block with its title in <summary>; toggles nest. */
export function toggleTransformer(all: TransformerList): MultilineElementTransformer {
  return {
    type: "multiline-element",
    dependencies: [ToggleNode, ToggleTitleNode, ToggleContentNode],
    regExpStart: START_RE,
    regExpEnd: END_RE,
    export: (node, traverseChildren) => {
      if (!$isToggleNode(node)) return null;
      const title = node.getTitle();
      const body = node.getContent();
      // A summary is one line: its line breaks, with their break marks, become spaces.
      const summary = title ? traverseChildren(title).replace(/\\?\n/g, " ") : "";
      const inner = body ? $exportMarkdownBlocks(body, all()) : "";
      return `<details${node.isOpen() ? " open" : ""}>\n<summary>${summary}</summary>\n\n${inner}\n\n</details>`;
    },
    handleImportAfterStartMatch: ({ lines, rootNode, startLineIndex, startMatch }) => {
      if (markdownNesting() >= MAX_BLOCK_NESTING) return null;
      const end = closingLine(lines, startLineIndex);
      if (end === null) return null;
      const summary = SUMMARY_RE.exec(lines[startLineIndex + 1] ?? "");
      const bodyStart =
        summary && startLineIndex + 1 < end ? startLineIndex + 2 : startLineIndex + 1;
      const titleBlock = summary ? $importMarkdownBlocks(summary[1] ?? "", all())[0] : undefined;
      const titleNodes = $isElementNode(titleBlock) ? titleBlock.getChildren() : [];
      const bodyLines = trimBlankLines(lines.slice(bodyStart, end));
      const bodyNodes =
        bodyLines.length > 0 ? $importMarkdownBlocks(bodyLines.join("\n"), all()) : [];
      rootNode.append($buildToggle(titleNodes, bodyNodes, startMatch[1] !== undefined));
      return [true, end];
    },
    // Import goes through handleImportAfterStartMatch; this only answers typed shortcuts.
    replace: () => false,
  };
}
