import type { LexicalEditor, NodeKey } from "lexical";
import { tableElements } from "./tableCells";

/** A horizontal or vertical span in pixels. */
export interface Span {
  start: number;
  end: number;
}

/** Where a table's parts sit, relative to the anchor element the controls are drawn in. */
export interface TableGeometry {
  tableKey: NodeKey;
  /** The scroll wrapper's visible rectangle. */
  view: { left: number; top: number; right: number; bottom: number };
  table: { left: number; top: number; right: number; bottom: number };
  /** Each row's top and bottom. */
  rows: Span[];
  /** Each column's left and right, from the first row's cells. */
  cols: Span[];
  rtl: boolean;
  anchorWidth: number;
}

/** Pixels from a cell's end edge within which the resize grip shows. */
export const RESIZE_GRIP_PX = 5;

/** Measures a table's geometry, or null when it is not on screen. */
export function measureTable(
  editor: LexicalEditor,
  tableKey: NodeKey,
  anchor: HTMLElement,
): TableGeometry | null {
  const found = tableElements(editor, tableKey);
  if (!found) return null;
  const frame = anchor.getBoundingClientRect();
  const relative = (rect: DOMRect) => ({
    left: rect.left - frame.left,
    top: rect.top - frame.top,
    right: rect.right - frame.left,
    bottom: rect.bottom - frame.top,
  });
  const rows = Array.from(found.table.rows).map((row) => {
    let rect = row.getBoundingClientRect();
    // A collapsed row is measured by its first cell.
    if (rect.height === 0 && row.cells[0]) rect = row.cells[0].getBoundingClientRect();
    return { start: rect.top - frame.top, end: rect.bottom - frame.top };
  });
  const firstRow = found.table.rows[0];
  const cols = firstRow
    ? Array.from(firstRow.cells).map((cell) => {
        const rect = cell.getBoundingClientRect();
        return { start: rect.left - frame.left, end: rect.right - frame.left };
      })
    : [];
  return {
    tableKey,
    view: relative(found.wrapper.getBoundingClientRect()),
    table: relative(found.table.getBoundingClientRect()),
    rows,
    cols,
    rtl: getComputedStyle(found.table).direction === "rtl",
    anchorWidth: frame.width,
  };
}

/** The column whose end edge (right, or left in a right-to-left table) the x is near. */
export function gripColumn(geometry: TableGeometry, x: number): number | null {
  const index = geometry.cols.findIndex((col) => {
    const edge = geometry.rtl ? col.start : col.end;
    return Math.abs(x - edge) <= RESIZE_GRIP_PX;
  });
  return index >= 0 ? index : null;
}

/** The column width a resize drag gives: never below the minimum, mirrored for right to left. */
export function resizedWidth(
  startWidth: number,
  deltaX: number,
  rtl: boolean,
  minimum: number,
): number {
  return Math.max(minimum, Math.round(startWidth + (rtl ? -deltaX : deltaX)));
}
