import type { MultilineElementTransformer } from "@lexical/markdown";
import { $createParagraphNode, $createTextNode, type LexicalNode } from "lexical";
import { $isTableNode, TableCellNode, TableNode, TableRowNode } from "@lexical/table";
import {
  $createTable,
  $rowCells,
  $tableRows,
  MAX_TABLE_COLUMNS,
  MAX_TABLE_ROWS,
} from "../table-rules/tableModel";
import { $toParagraphs } from "../table-rules/toParagraphs";
import { isPlainMarkdownLine } from "./markdownImport";
import { $isTypedTable, $typedCellExportText } from "../tables/typed/typedTableModel";
import {
  $exportMarkdownBlocks,
  $importMarkdownBlocks,
  type TransformerList,
} from "./nestedMarkdown";

const PIPE_LINE_RE = /^\s*\|.*\|\s*$/;
const ROW_START_RE = /^\s*\|/;
const DELIMITER_CELL_RE = /^:?-+:?$/;
const BREAK_RE = /<br\s*\/?>/i;

/** The cells of one pipe-table row, with "\|" read as a bar inside a cell. */
export function splitTableRow(line: string): string[] {
  let text = line.trim();
  if (text.startsWith("|")) text = text.slice(1);
  if (text.endsWith("|") && !text.endsWith("\\|")) text = text.slice(0, -1);
  const cells: string[] = [];
  let current = "";
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === "\\" && text[index + 1] === "|") {
      current += "|";
      index += 1;
    } else if (char === "|") {
      cells.push(current.trim());
      current = "";
    } else {
      current += char;
    }
  }
  cells.push(current.trim());
  return cells;
}

function isDelimiterRow(line: string | undefined): boolean {
  return (
    line !== undefined &&
    ROW_START_RE.test(line) &&
    splitTableRow(line).every((cell) => DELIMITER_CELL_RE.test(cell))
  );
}

/** True when some line is a pipe row followed by a delimiter row. */
export function hasMarkdownTable(text: string): boolean {
  const lines = text.split("\n");
  return lines.some((line, index) => PIPE_LINE_RE.test(line) && isDelimiterRow(lines[index + 1]));
}

function $cellNodes(text: string, all: TransformerList): LexicalNode[] {
  return text.split(BREAK_RE).flatMap((piece) => {
    const trimmed = piece.trim();
    if (trimmed === "") return [$createParagraphNode()];
    if (isPlainMarkdownLine(trimmed, all())) {
      return [$createParagraphNode().append($createTextNode(trimmed))];
    }
    const paragraphs = $toParagraphs($importMarkdownBlocks(trimmed, all()));
    return paragraphs.length > 0 ? paragraphs : [$createParagraphNode()];
  });
}

function cellMarkdown(cell: TableCellNode, all: TransformerList, typedText: string | null): string {
  // A typed multi-select cell keeps one tag per paragraph; readers get them as one list.
  const text = typedText ?? $exportMarkdownBlocks(cell, all());
  return text
    .replace(/\|/g, "\\|")
    .replace(/(?:\\?\n)+/g, "<br>")
    .trim();
}

/** A table as a pipe table with a header row; at most 500 rows of 64 cells are read. */
export function tableTransformer(all: TransformerList): MultilineElementTransformer {
  return {
    type: "multiline-element",
    dependencies: [TableNode, TableRowNode, TableCellNode],
    regExpStart: PIPE_LINE_RE,
    export: (node) => {
      if (!$isTableNode(node)) return null;
      const typed = $isTypedTable(node);
      const rows = $tableRows(node).map((row, r) =>
        $rowCells(row).map((cell, c) =>
          cellMarkdown(cell, all, typed ? $typedCellExportText(node, r, c) : null),
        ),
      );
      if (rows.length === 0) return "";
      const columns = Math.max(1, ...rows.map((row) => row.length));
      const line = (cells: string[]) =>
        `| ${Array.from({ length: columns }, (_, i) => cells[i] ?? "").join(" | ")} |`;
      const delimiter = line(Array.from({ length: columns }, () => "---"));
      return rows
        .map((row, index) => (index === 0 ? `${line(row)}\n${delimiter}` : line(row)))
        .join("\n");
    },
    handleImportAfterStartMatch: ({ lines, rootNode, startLineIndex }) => {
      if (!isDelimiterRow(lines[startLineIndex + 1])) return null;
      const rowLines = [lines[startLineIndex] as string];
      let last = startLineIndex + 1;
      while (ROW_START_RE.test(lines[last + 1] ?? "")) {
        last += 1;
        rowLines.push(lines[last] as string);
      }
      const cells = rowLines.slice(0, MAX_TABLE_ROWS).map((line) =>
        splitTableRow(line)
          .slice(0, MAX_TABLE_COLUMNS)
          .map((cell) => $cellNodes(cell, all)),
      );
      rootNode.append($createTable(0, 0, { cells, headers: { row: true, column: false } }));
      return [true, last];
    },
    replace: () => false,
  };
}
