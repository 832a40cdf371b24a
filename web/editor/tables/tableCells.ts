import { $isTableCellNode, $isTableNode, type TableNode } from "@lexical/table";
import {
  $getNearestNodeFromDOMNode,
  $getSelection,
  $isRangeSelection,
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
} from "lexical";
import { $rowCells, $tableCellOf, $tableRows } from "../table-rules/tableModel";

/** One cell of one table, by row and column index. */
export interface CellRef {
  tableKey: NodeKey;
  r: number;
  c: number;
}

/** Puts the caret at the start or end of a cell, when the cell exists; answers whether it did. */
export function $selectCell(
  table: TableNode,
  r: number,
  c: number,
  where: "start" | "end" = "end",
): boolean {
  const row = $tableRows(table)[r];
  const cell = row ? $rowCells(row)[c] : undefined;
  if (!cell) return false;
  if (where === "start") cell.selectStart();
  else cell.selectEnd();
  return true;
}

/** True when the caret sits in a table cell. */
export function $selectionInTable(): boolean {
  const selection = $getSelection();
  return $isRangeSelection(selection) && $tableCellOf(selection.anchor.getNode()) !== null;
}

/** True for a table block. */
export function $isTableBlock(node: LexicalNode | null | undefined): node is TableNode {
  return $isTableNode(node);
}

/** The table's element and its HTML table (the element itself when it is one). */
export function tableElements(
  editor: LexicalEditor,
  tableKey: NodeKey,
): { wrapper: HTMLElement; table: HTMLTableElement } | null {
  const wrapper = editor.getElementByKey(tableKey);
  if (!wrapper) return null;
  const table = wrapper instanceof HTMLTableElement ? wrapper : wrapper.querySelector("table");
  return table ? { wrapper, table } : null;
}

/** The cell whose element holds the target, inside this editor. */
export function cellAt(editor: LexicalEditor, target: EventTarget | null): CellRef | null {
  const root = editor.getRootElement();
  if (!(target instanceof Node) || !root?.contains(target)) return null;
  const element = (target instanceof Element ? target : target.parentElement)?.closest("td, th");
  if (!element || !root.contains(element)) return null;
  // The DOM lookup needs this editor active, which only the editor's own read sets.
  return editor.read(() => {
    const node = $getNearestNodeFromDOMNode(element);
    if (!$isTableCellNode(node)) return null;
    const found = $tableCellOf(node);
    return found ? { tableKey: found.table.getKey(), r: found.r, c: found.c } : null;
  });
}
