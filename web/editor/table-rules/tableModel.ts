import {
  $createTableCellNode,
  $createTableNode,
  $createTableRowNode,
  $isTableCellNode,
  $isTableNode,
  $isTableRowNode,
  TableCellHeaderStates,
  TableCellNode,
  TableNode,
  TableRowNode,
} from "@lexical/table";
import { $createParagraphNode, $createTextNode, createState, type LexicalNode } from "lexical";
import { $toParagraphs } from "./toParagraphs";

/** The framework's table classes, registered in every editor. */
export const TABLE_NODES = [TableNode, TableRowNode, TableCellNode] as const;

/** Width of a new column in pixels. */
export const DEFAULT_COLUMN_WIDTH = 120;
/** Narrowest column a user can set. */
export const MIN_COLUMN_WIDTH = 48;
/** Most rows a table keeps. */
export const MAX_TABLE_ROWS = 500;
/** Most columns a table keeps. */
export const MAX_TABLE_COLUMNS = 64;

/** Whether the first row and the first column are headers. */
export interface TableHeaders {
  row: boolean;
  column: boolean;
}

/** Marks a cell added only to square a ragged table. */
export const padState = createState("pgwPad", { parse: (value) => value === true });

/** A cell's content when building a table: none, a text (one paragraph a line) or nodes. */
export type CellContent = string | readonly LexicalNode[] | null | undefined;

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, Math.trunc(Number.isFinite(value) ? value : low)));
}

/** A cell holding the children as paragraphs, or one empty paragraph. */
export function $createTableCell(
  headerState: number = TableCellHeaderStates.NO_STATUS,
  children: readonly LexicalNode[] = [],
): TableCellNode {
  const paragraphs = $toParagraphs(children);
  // Spliced, not spread: an imported cell may hold more paragraphs than a call takes arguments.
  return $createTableCellNode(headerState).splice(
    0,
    0,
    paragraphs.length > 0 ? paragraphs : [$createParagraphNode()],
  );
}

function contentNodes(content: CellContent): readonly LexicalNode[] {
  if (typeof content === "string") {
    return content
      .split("\n")
      .map((line) => $createParagraphNode().append(...(line ? [$createTextNode(line)] : [])));
  }
  return content ?? [];
}

/** A sound table of the given size (1-500 by 1-64), a header row by default. */
export function $createTable(
  rows: number,
  columns: number,
  options: {
    headers?: TableHeaders;
    cells?: readonly (readonly CellContent[])[];
    colWidths?: readonly number[];
  } = {},
): TableNode {
  const headers = options.headers ?? { row: true, column: false };
  const given = options.cells;
  const rowCount = clamp(given ? given.length : rows, 1, MAX_TABLE_ROWS);
  const columnCount = clamp(
    given ? Math.max(0, ...given.map((row) => row.length)) : columns,
    1,
    MAX_TABLE_COLUMNS,
  );
  const table = $createTableNode();
  for (let r = 0; r < rowCount; r += 1) {
    const row = $createTableRowNode();
    for (let c = 0; c < columnCount; c += 1) {
      row.append($createTableCell(headerStateAt(headers, r, c), contentNodes(given?.[r]?.[c])));
    }
    table.append(row);
  }
  if (options.colWidths?.length === columnCount) table.setColWidths([...options.colWidths]);
  return table;
}

function headerStateAt(headers: TableHeaders, r: number, c: number): number {
  return (
    (headers.row && r === 0 ? TableCellHeaderStates.ROW : 0) |
    (headers.column && c === 0 ? TableCellHeaderStates.COLUMN : 0)
  );
}

/** The table's rows. */
export function $tableRows(table: TableNode): TableRowNode[] {
  return table.getChildren().filter($isTableRowNode);
}

/** The row's cells. */
export function $rowCells(row: TableRowNode): TableCellNode[] {
  return row.getChildren().filter($isTableCellNode);
}

/** The longest row's cell count (0 without rows). */
export function $tableColumnCount(table: TableNode): number {
  return Math.max(0, ...$tableRows(table).map((row) => $rowCells(row).length));
}

/** Where a node sits: its nearest cell with that cell's row and table and their indexes. */
export function $tableCellOf(node: LexicalNode): {
  table: TableNode;
  row: TableRowNode;
  cell: TableCellNode;
  r: number;
  c: number;
} | null {
  let cell: LexicalNode | null = node;
  while (cell && !$isTableCellNode(cell)) cell = cell.getParent();
  if (!cell) return null;
  const row = cell.getParent();
  const table = row?.getParent();
  if (!$isTableRowNode(row) || !$isTableNode(table)) return null;
  return {
    table,
    row,
    cell,
    r: $tableRows(table).indexOf(row),
    c: $rowCells(row).indexOf(cell),
  };
}

/** The header flags the table's cells carry. */
export function $tableHeaders(table: TableNode): TableHeaders {
  const rows = $tableRows(table);
  const firstCells = rows[0] ? $rowCells(rows[0]) : [];
  const row =
    firstCells.length > 0 &&
    firstCells.every((cell) => cell.hasHeaderState(TableCellHeaderStates.ROW));
  const leading = rows.map((r) => $rowCells(r)[0]);
  const column =
    leading.length > 0 &&
    leading.every((cell) => cell?.hasHeaderState(TableCellHeaderStates.COLUMN) === true);
  return { row, column };
}

/** Gives every cell the header state its position calls for, writing only where it differs. */
export function $applyTableHeaders(table: TableNode, headers: TableHeaders): void {
  $tableRows(table).forEach((row, r) => {
    $rowCells(row).forEach((cell, c) => {
      const wanted = headerStateAt(headers, r, c);
      if (cell.getHeaderStyles() !== wanted) {
        cell.setHeaderStyles(wanted, TableCellHeaderStates.BOTH);
      }
    });
  });
}
