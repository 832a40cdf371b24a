import type { TableCellNode, TableNode } from "@lexical/table";
import { $getSelection, $isRangeSelection, type LexicalNode } from "lexical";
import { $tableCellOf } from "../../table-rules/tableModel";
import { CHECKED_TEXT } from "./typedConstants";
import { $cellTexts, $isTypedTable, $setCellTexts, $typedColumns } from "./typedTableModel";
import { cellTags, cellText, parseCheckbox } from "./typedValues";
import type { TypedColumn } from "./typedView";

/** A body cell of a typed table with its column. */
export interface TypedCell {
  table: TableNode;
  cell: TableCellNode;
  r: number;
  c: number;
  column: TypedColumn;
}

/** The typed body cell holding the node, or null. */
export function $typedCellOf(node: LexicalNode | null | undefined): TypedCell | null {
  const at = node ? $tableCellOf(node) : null;
  if (!at || at.r < 1 || !$isTypedTable(at.table)) return null;
  const column = $typedColumns(at.table)[at.c];
  return column ? { table: at.table, cell: at.cell, r: at.r, c: at.c, column } : null;
}

/** The typed body cell of a collapsed caret, or null. */
export function $typedCaretCell(): TypedCell | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
  return $typedCellOf(selection.anchor.getNode());
}

/** True for the columns whose cells take input through clicks, keys and panels. */
export function takesPanelInput(column: TypedColumn): boolean {
  return (
    column.type === "checkbox" ||
    column.type === "date" ||
    column.type === "select" ||
    column.type === "multiSelect"
  );
}

/** Ticks an unticked checkbox cell, or empties a ticked one. */
export function $toggleCheckboxCell(cell: TableCellNode): void {
  const ticked = parseCheckbox(cellText($cellTexts(cell))) === true;
  $setCellTexts(cell, [ticked ? "" : CHECKED_TEXT]);
  cell.selectEnd();
}

/** Backspace in a typed cell: a multi-select cell loses its last tag, others are emptied. */
export function $clearTypedCell(target: TypedCell): void {
  if (target.column.type === "multiSelect") {
    const tags = cellTags($cellTexts(target.cell)).slice(0, -1);
    $setCellTexts(target.cell, tags.length > 0 ? tags : [""]);
  } else {
    $setCellTexts(target.cell, [""]);
  }
  target.cell.selectEnd();
}
