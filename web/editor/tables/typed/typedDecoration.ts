import { $getNodeByKey, $getState, type LexicalEditor, type NodeKey } from "lexical";
import { $rowCells, $tableRows, MIN_COLUMN_WIDTH } from "../../table-rules/tableModel";
import { tableElements } from "../tableCells";
import type { ColumnType } from "./typedConstants";
import { typedState } from "./typedState";
import { $cellTexts, $typedTableView } from "./typedTableModel";
import { cellText, findOption, isValidValue, parseCheckbox } from "./typedValues";

/** The icon a header cell shows for its column's type. */
export const TYPE_ICONS: Record<ColumnType, string> = {
  text: "Aa",
  number: "#",
  select: "\u25C9",
  multiSelect: "\u2630",
  date: "\u25A6",
  checkbox: "\u2611",
  url: "\u2197",
};

/** What the bar above a typed table shows. */
export interface BarInfo {
  tableKey: NodeKey;
  /** The sort column's name and arrow, or null when not sorted. */
  sortText: string | null;
  filters: number;
  shown: number;
  total: number;
}

/** The last valid non-empty value of number and date cells, by cell key. */
export type LastValidValues = Map<NodeKey, { type: ColumnType; text: string }>;

const CELL_ATTRIBUTES = [
  "data-pt-type",
  "data-pt-icon",
  "data-pt-sort",
  "data-pt-filtered",
  "data-pt-invalid",
  "data-pt-checked",
];

/** Takes every typed-table mark off a table's elements. */
export function undecorateTable(editor: LexicalEditor, tableKey: NodeKey): void {
  const found = tableElements(editor, tableKey);
  if (!found) return;
  const { wrapper, table } = found;
  wrapper.removeAttribute("data-pt-view");
  table.classList.remove("pgw-typed-table", "pgw-tt-sorted");
  table.style.removeProperty("grid-template-columns");
  for (const row of Array.from(table.rows)) {
    row.removeAttribute("data-pt-hidden");
    for (const cell of Array.from(row.cells)) {
      for (const name of CELL_ATTRIBUTES) cell.removeAttribute(name);
      cell.style.removeProperty("order");
      for (const paragraph of Array.from(cell.querySelectorAll("[data-pt-color]"))) {
        paragraph.removeAttribute("data-pt-color");
      }
    }
  }
}

function setAttribute(element: Element, name: string, value: string | null): void {
  if (value === null) element.removeAttribute(name);
  else if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

/** Marks a typed table's cells, lays out a sorted view and answers its bar, or null. */
export function decorateTable(
  editor: LexicalEditor,
  tableKey: NodeKey,
  lastValid: LastValidValues,
): BarInfo | null {
  const found = tableElements(editor, tableKey);
  if (!found) return null;
  const facts = editor.getEditorState().read(() => {
    const node = $getNodeByKey(tableKey);
    if (!node || node.getType() !== "table" || !$getState(node, typedState)) return null;
    const table = node as Parameters<typeof $tableRows>[0];
    const view = $typedTableView(table);
    const rows = $tableRows(table).map((row) =>
      $rowCells(row).map((cell) => ({ key: cell.getKey(), texts: $cellTexts(cell) })),
    );
    return { view, rows, widths: table.getColWidths() ?? null };
  });
  if (!facts) {
    undecorateTable(editor, tableKey);
    return null;
  }
  const { view, rows, widths } = facts;
  const { wrapper, table } = found;
  const sorted = view.sort !== null;
  table.classList.add("pgw-typed-table");
  table.classList.toggle("pgw-tt-sorted", sorted);
  setAttribute(wrapper, "data-pt-view", view.active ? "true" : null);
  const columns = view.columns;
  if (sorted) {
    const template =
      widths && widths.length === columns.length
        ? widths.map((width) => `${Math.max(MIN_COLUMN_WIDTH, Math.round(width))}px`).join(" ")
        : `repeat(${columns.length}, minmax(96px, max-content))`;
    table.style.setProperty("grid-template-columns", template);
  } else {
    table.style.removeProperty("grid-template-columns");
  }
  const position = new Map<number, number>([[0, 0]]);
  view.order.forEach((r, index) => position.set(r, index + 1));
  const filtered = new Set(view.filters.map((filter) => filter.col));
  Array.from(table.rows).forEach((rowElement, r) => {
    setAttribute(rowElement, "data-pt-hidden", r > 0 && !position.has(r) ? "true" : null);
    Array.from(rowElement.cells).forEach((cellElement, c) => {
      const column = columns[c];
      const cell = rows[r]?.[c];
      if (!column || !cell) return;
      setAttribute(cellElement, "data-pt-type", column.type);
      if (sorted) cellElement.style.setProperty("order", String(position.get(r) ?? 0));
      else cellElement.style.removeProperty("order");
      if (r === 0) {
        setAttribute(cellElement, "data-pt-icon", TYPE_ICONS[column.type]);
        setAttribute(
          cellElement,
          "data-pt-sort",
          view.sort?.col === column.id ? view.sort.dir : null,
        );
        setAttribute(cellElement, "data-pt-filtered", filtered.has(column.id) ? "true" : null);
        return;
      }
      const valid = isValidValue(column.type, cell.texts);
      setAttribute(cellElement, "data-pt-invalid", valid ? null : "true");
      const text = cellText(cell.texts);
      if (valid && text && (column.type === "number" || column.type === "date")) {
        lastValid.set(cell.key, { type: column.type, text });
      }
      setAttribute(
        cellElement,
        "data-pt-checked",
        column.type === "checkbox" ? String(parseCheckbox(text) === true) : null,
      );
      const coloured = column.type === "select" || column.type === "multiSelect";
      Array.from(cellElement.children).forEach((paragraph, index) => {
        const value = (cell.texts[index] ?? "").trim();
        const color =
          coloured && value ? (findOption(column.options, value)?.color ?? "gray") : null;
        setAttribute(paragraph, "data-pt-color", color);
      });
    });
  });
  if (!view.active) return null;
  const sortColumn = view.sort ? columns.find((column) => column.id === view.sort?.col) : null;
  return {
    tableKey,
    sortText: sortColumn
      ? `${sortColumn.name || "Untitled"} ${view.sort?.dir === "desc" ? "\u2193" : "\u2191"}`
      : null,
    filters: view.filters.length,
    shown: view.order.length,
    total: rows.length - 1,
  };
}

/** The restore value of an invalid cell: a different last valid value of the same type. */
export function restoreValue(
  lastValid: LastValidValues,
  cellKey: NodeKey,
  type: ColumnType,
  texts: readonly string[],
): string | null {
  if (isValidValue(type, texts)) return null;
  const last = lastValid.get(cellKey);
  return last && last.type === type && last.text !== cellText(texts) ? last.text : null;
}
