import { $createTableRowNode, type TableNode, type TableRowNode } from "@lexical/table";
import { $copySavedForm } from "../blocks/savedCopy";
import {
  $applyTableHeaders,
  $createTableCell,
  $rowCells,
  $tableColumnCount,
  $tableHeaders,
  $tableRows,
  DEFAULT_COLUMN_WIDTH,
  MIN_COLUMN_WIDTH,
} from "./tableModel";

function clampIndex(index: number, high: number): number {
  return Math.min(high, Math.max(0, Math.trunc(index)));
}

/** Inserts a row of empty cells at the index (appended past the end); returns it. */
export function $insertTableRow(table: TableNode, index: number): TableRowNode {
  const headers = $tableHeaders(table);
  const rows = $tableRows(table);
  const row = $createTableRowNode();
  const columns = Math.max(1, $tableColumnCount(table));
  for (let c = 0; c < columns; c += 1) row.append($createTableCell());
  const at = clampIndex(index, rows.length);
  const next = rows[at];
  if (next) next.insertBefore(row);
  else table.append(row);
  $applyTableHeaders(table, headers);
  return row;
}

/** Inserts an empty cell at the index in every row, and a default width when widths are set. */
export function $insertTableColumn(table: TableNode, index: number): void {
  const headers = $tableHeaders(table);
  for (const row of $tableRows(table)) {
    const cells = $rowCells(row);
    const next = cells[clampIndex(index, cells.length)];
    if (next) next.insertBefore($createTableCell());
    else row.append($createTableCell());
  }
  const widths = table.getColWidths();
  if (widths) {
    const next = [...widths];
    next.splice(clampIndex(index, next.length), 0, DEFAULT_COLUMN_WIDTH);
    table.setColWidths(next);
  }
  $applyTableHeaders(table, headers);
}

/** Removes the row at the index; the last row takes the table with it. */
export function $deleteTableRow(table: TableNode, index: number): void {
  const rows = $tableRows(table);
  if (rows.length <= 1) {
    table.remove();
    return;
  }
  const headers = $tableHeaders(table);
  rows[index]?.remove();
  $applyTableHeaders(table, headers);
}

/** Removes the column at the index; the last column takes the table with it. */
export function $deleteTableColumn(table: TableNode, index: number): void {
  if ($tableColumnCount(table) <= 1) {
    table.remove();
    return;
  }
  const headers = $tableHeaders(table);
  for (const row of $tableRows(table)) {
    const cells = $rowCells(row);
    if (cells.length > 1) cells[index]?.remove();
  }
  const widths = table.getColWidths();
  if (widths && index >= 0 && index < widths.length) {
    table.setColWidths(widths.filter((_, i) => i !== index));
  }
  $applyTableHeaders(table, headers);
}

/** Moves a row to another index; headers stay with their position. */
export function $moveTableRow(table: TableNode, from: number, to: number): void {
  const rows = $tableRows(table);
  const source = rows[from];
  const target = rows[to];
  if (from === to || !source || !target) return;
  const headers = $tableHeaders(table);
  const copy = $copySavedForm(source);
  if (from < to) target.insertAfter(copy);
  else target.insertBefore(copy);
  source.remove();
  $applyTableHeaders(table, headers);
}

/** Moves a column to another index in every row that has both cells, with its width. */
export function $moveTableColumn(table: TableNode, from: number, to: number): void {
  const columns = $tableColumnCount(table);
  if (from === to || from < 0 || to < 0 || from >= columns || to >= columns) return;
  const headers = $tableHeaders(table);
  for (const row of $tableRows(table)) {
    const cells = $rowCells(row);
    const source = cells[from];
    const target = cells[to];
    if (!source || !target) continue;
    const copy = $copySavedForm(source);
    if (from < to) target.insertAfter(copy);
    else target.insertBefore(copy);
    source.remove();
  }
  const widths = table.getColWidths();
  if (widths && from < widths.length && to < widths.length) {
    const next = [...widths];
    const [moved] = next.splice(from, 1);
    next.splice(to, 0, moved as number);
    table.setColWidths(next);
  }
  $applyTableHeaders(table, headers);
}

/** Sets one column's width (never below the minimum), filling in the others' widths. */
export function $setTableColumnWidth(
  table: TableNode,
  index: number,
  width: number,
  measured?: readonly number[],
): void {
  const columns = $tableColumnCount(table);
  if (index < 0 || index >= columns) return;
  const stored = table.getColWidths() ?? [];
  const widths = Array.from({ length: columns }, (_, i) =>
    Math.round(stored[i] ?? measured?.[i] ?? DEFAULT_COLUMN_WIDTH),
  );
  widths[index] = Math.max(MIN_COLUMN_WIDTH, Math.round(width));
  table.setColWidths(widths);
}
