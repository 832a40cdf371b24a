// Typed-table figures on a 500 x 10 table: the pure view order for a sort and a filter, the same
// read out of a headless editor as the decoration does after each change, and the page's derived
// text, which is written again after every change too.
import { $getRoot } from "lexical";
import { bench } from "vitest";
import { edit, read } from "../../test-support/editorHarness";
import { deriveText } from "../../page-doc/derivedText";
import { $createTable } from "../../table-rules/tableModel";
import type { TableNode } from "@lexical/table";
import {
  $convertToTypedTable,
  $setTableFilters,
  $setTableSort,
  $typedColumns,
  $typedTableView,
} from "./typedTableModel";
import { viewOrder, type TypedColumn } from "./typedView";

const ROWS = 500;
const COLUMNS = 10;
const STATUSES = ["Not started", "In progress", "Done", ""];
const cells = [
  Array.from({ length: COLUMNS }, (_, c) => `Column ${c + 1}`),
  ...Array.from({ length: ROWS - 1 }, (_, r) =>
    Array.from({ length: COLUMNS }, (_, c) =>
      c === 0
        ? `Item ${(r * 7919) % 1000}`
        : c === 1
          ? String((r * 31) % 97)
          : STATUSES[(r + c) % 4]!,
    ),
  ),
];
const columns: TypedColumn[] = cells[0]!.map((name, c) => ({
  id: `c${c}`,
  name,
  type: c === 1 ? "number" : c > 1 ? "select" : "text",
  options:
    c > 1 ? STATUSES.slice(0, 3).map((option) => ({ name: option, color: "gray" as const })) : [],
}));
const body = cells.slice(1).map((row) => row.map((text) => [text]));

bench("viewOrder, 500 x 10, number sort and a text filter", () => {
  viewOrder(columns, body, { col: "c1", dir: "desc" }, [{ col: "c0", op: "contains", value: "1" }]);
});

const editor = edit(() => {
  const table = $createTable(0, 0, { cells });
  $getRoot().clear().append(table);
  $convertToTypedTable(table);
  const [first, second] = $typedColumns(table);
  $setTableSort(table, { col: second!.id, dir: "asc" });
  $setTableFilters(table, [{ col: first!.id, op: "contains", value: "1" }]);
});

bench("$typedTableView, 500 x 10 from a headless editor", () => {
  read(editor, () => $typedTableView($getRoot().getFirstChildOrThrow<TableNode>()));
});

bench("the page's derived text and Markdown with the typed 500 x 10 table", () => {
  deriveText(editor);
});
