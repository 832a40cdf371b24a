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

/**
 * A summary's inline Markdown with every "<" of its text written as a reference. The summary line
 * sits inside the <details> HTML block, where a renderer that allows HTML reads neither backslash
 * escapes nor code spans: "\<img onerror=…>" or a code span holding a tag would run there. Inside
 * code spans "&" is written as a reference too, so that `summaryFromHtml` reads them back exactly.
 */
export function summaryForHtml(markdown: string): string {
  return mapSummary(markdown, true, (code) => code.replace(/&/g, "&amp;").replace(/</g, "&lt;"));
}

/** A summary line as `summaryForHtml` wrote it, its code spans holding their text again. */
export function summaryFromHtml(markdown: string): string {
  return mapSummary(markdown, false, (code) => code.replace(/&lt;/g, "<").replace(/&amp;/g, "&"));
}

// Walks a line of inline Markdown, reading escapes as escapes: the inside of each code span goes
// through `code`, and with `tags` every "<" outside them, escaped or not, becomes a reference.
function mapSummary(markdown: string, tags: boolean, code: (inside: string) => string): string {
  let out = "";
  let index = 0;
  while (index < markdown.length) {
    const char = markdown[index] as string;
    if (char === "\\" && index + 1 < markdown.length) {
      const next = markdown[index + 1] as string;
      out += tags && next === "<" ? "&lt;" : char + next;
      index += 2;
      continue;
    }
    if (char === "`") {
      let end = index;
      while (markdown[end] === "`") end += 1;
      const fence = markdown.slice(index, end);
      const closer = new RegExp(`(?<!\`)${fence}(?!\`)`, "g");
      closer.lastIndex = end;
      const found = closer.exec(markdown);
      if (found) {
        out += fence + code(markdown.slice(end, found.index)) + fence;
        index = found.index + fence.length;
      } else {
        out += fence;
        index = end;
      }
      continue;
    }
    out += tags && char === "<" ? "&lt;" : char;
    index += 1;
  }
  return out;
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
      const summary = title ? summaryForHtml(traverseChildren(title).replace(/\\?\n/g, " ")) : "";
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
      const titleBlock = summary
        ? $importMarkdownBlocks(summaryFromHtml(summary[1] ?? ""), all())[0]
        : undefined;
      const titleNodes = $isElementNode(titleBlock) ? titleBlock.getChildren() : [];
      const bodyLines = trimBlankLines(lines.slice(bodyStart, end));
      const bodyNodes =
        bodyLines.length > 0 ? $importMarkdownBlocks(bodyLines.join("\n"), all()) : [];
      rootNode.append($buildToggle(titleNodes, bodyNodes, startMatch[1] !== undefined));
      // The blank line that export writes after a toggle to end its HTML block is no empty block.
      return [true, lines[end + 1]?.trim() === "" ? end + 1 : end];
    },
    // Import goes through handleImportAfterStartMatch; this only answers typed shortcuts.
    replace: () => false,
  };
}
