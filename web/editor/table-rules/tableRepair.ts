import {
  $createTableCellNode,
  $createTableRowNode,
  $isTableCellNode,
  $isTableRowNode,
  TableCellHeaderStates,
  type TableCellNode,
  type TableNode,
  type TableRowNode,
} from "@lexical/table";
import {
  $createParagraphNode,
  $getState,
  $isDecoratorNode,
  $isElementNode,
  $isParagraphNode,
  $setState,
  type LexicalNode,
} from "lexical";
import {
  $rowCells,
  $tableRows,
  DEFAULT_COLUMN_WIDTH,
  MAX_TABLE_COLUMNS,
  padState,
} from "./tableModel";
import { $replaceWithParagraphs } from "./toParagraphs";

function $isBlock(node: LexicalNode): boolean {
  return ($isElementNode(node) || $isDecoratorNode(node)) && !node.isInline();
}

function $holdsDecorator(node: LexicalNode): boolean {
  if ($isDecoratorNode(node)) return true;
  return $isElementNode(node) && node.getChildren().some($holdsDecorator);
}

/** A pad cell nobody wrote in: blank text and no embedded block at any depth. */
export function $isEmptyPadCell(cell: TableCellNode): boolean {
  return (
    $getState(cell, padState) &&
    cell.getTextContent().trim() === "" &&
    !cell.getChildren().some($holdsDecorator)
  );
}

/** Whether a cell holds paragraphs only, at least one. */
export function $holdsParagraphsOnly(cell: TableCellNode): boolean {
  const children = cell.getChildren();
  return children.length > 0 && children.every($isParagraphNode);
}

/** Brings a cell back to paragraphs only (at least one). */
export function $normalizeTableCell(cell: TableCellNode): void {
  if ($holdsParagraphsOnly(cell)) return;
  const children = cell.getChildren();
  let run: LexicalNode[] = [];
  const flush = (): void => {
    if (run.length > 0) $replaceWithParagraphs(run);
    run = [];
  };
  for (const child of children) {
    if ($isParagraphNode(child)) {
      flush();
    } else if ($isBlock(child)) {
      flush();
      $replaceWithParagraphs([child]);
    } else {
      run.push(child);
    }
  }
  flush();
  if (cell.isEmpty()) cell.append($createParagraphNode());
}

/** True when a table is not a plain grid of rows of cells with equal lengths. */
export function $isTableRagged(table: TableNode): boolean {
  const children = table.getChildren();
  if (children.length === 0 || !children.every($isTableRowNode)) return true;
  const lengths = new Set<number>();
  for (const row of $tableRows(table)) {
    if (!row.getChildren().every($isTableCellNode)) return true;
    lengths.add(row.getChildrenSize());
  }
  return lengths.size > 1;
}

function $newPadCell(headerState: number): TableCellNode {
  const cell = $createTableCellNode(headerState).append($createParagraphNode());
  return $setState(cell, padState, true);
}

function $gatherIntoRows(table: TableNode): void {
  for (const child of table.getChildren().reverse()) {
    if ($isTableRowNode(child)) continue;
    if ($isTableCellNode(child)) {
      const row = $createTableRowNode();
      child.insertBefore(row);
      row.append(child);
    } else {
      table.insertAfter(child);
    }
  }
  for (const row of $tableRows(table)) {
    for (const child of row.getChildren()) {
      if ($isTableCellNode(child)) continue;
      const cell = $createTableCellNode(TableCellHeaderStates.NO_STATUS);
      child.insertBefore(cell);
      cell.append(child);
      $normalizeTableCell(cell);
    }
    if (row.isEmpty()) row.remove(true);
  }
}

function clampSpan(span: number, high: number): number {
  return Math.min(high, Math.max(1, Math.trunc(Number.isFinite(span) ? span : 1)));
}

function $flattenSpans(table: TableNode): void {
  const rows = $tableRows(table);
  const spanned = rows.some((row) =>
    $rowCells(row).some((cell) => cell.getColSpan() !== 1 || cell.getRowSpan() !== 1),
  );
  if (!spanned) return;
  const grid: (TableCellNode | "covered" | undefined)[][] = rows.map(() => []);
  rows.forEach((row, r) => {
    const slots = grid[r] as (TableCellNode | "covered" | undefined)[];
    let c = 0;
    for (const cell of $rowCells(row)) {
      while (slots[c] !== undefined) c += 1;
      const colSpan = clampSpan(cell.getColSpan(), MAX_TABLE_COLUMNS);
      const rowSpan = clampSpan(cell.getRowSpan(), rows.length - r);
      for (let dr = 0; dr < rowSpan; dr += 1) {
        for (let dc = 0; dc < colSpan; dc += 1) {
          (grid[r + dr] as unknown[])[c + dc] = dr === 0 && dc === 0 ? cell : "covered";
        }
      }
      c += colSpan;
    }
  });
  rows.forEach((row, r) => {
    const cells: TableCellNode[] = [];
    for (const slot of grid[r] as (TableCellNode | "covered" | undefined)[]) {
      if (slot === undefined) continue;
      if (slot !== "covered") {
        cells.push(slot);
        continue;
      }
      // The covered slot takes the header state of the cell before it, so header rows stay headers.
      const before = cells[cells.length - 1];
      cells.push(
        $createTableCellNode(before ? before.getHeaderStyles() : 0).append($createParagraphNode()),
      );
    }
    row.append(...cells);
    for (const cell of cells) {
      if (cell.getColSpan() !== 1) cell.setColSpan(1);
      if (cell.getRowSpan() !== 1) cell.setRowSpan(1);
    }
  });
}

/** How many columns squaring keeps: the most cells a row holds besides empty pad cells. */
export function $squareWidth(rows: readonly TableRowNode[]): number {
  let width = 1;
  for (const row of rows) {
    width = Math.max(width, $rowCells(row).filter((cell) => !$isEmptyPadCell(cell)).length);
  }
  return width;
}

function $squareRows(table: TableNode): void {
  const rows = $tableRows(table);
  const target = $squareWidth(rows);
  for (const row of rows) {
    const cells = $rowCells(row);
    for (let i = cells.length - 1; i >= 0 && cells.length > target; i -= 1) {
      const cell = cells[i] as TableCellNode;
      if (!$isEmptyPadCell(cell)) continue;
      cell.remove(true);
      cells.splice(i, 1);
    }
    const last = cells[cells.length - 1];
    const rowBit = last ? last.getHeaderStyles() & TableCellHeaderStates.ROW : 0;
    for (let missing = target - cells.length; missing > 0; missing -= 1) {
      row.append($newPadCell(rowBit));
    }
  }
  const widths = table.getColWidths();
  if (widths && widths.length !== target) {
    const fill = widths[widths.length - 1] ?? DEFAULT_COLUMN_WIDTH;
    const next = widths.slice(0, target);
    while (next.length < target) next.push(fill);
    table.setColWidths(next);
  }
}

/** Brings any table back to a sound grid: rows of equal length, no spans, no strays. */
export function $normalizeTable(table: TableNode): void {
  $gatherIntoRows(table);
  if ($tableRows(table).length === 0) {
    table.remove();
    return;
  }
  $flattenSpans(table);
  $squareRows(table);
}
