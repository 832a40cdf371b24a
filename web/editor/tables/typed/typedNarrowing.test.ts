// @vitest-environment node
import { $createTableSelectionFrom, $isTableCellNode, type TableNode } from "@lexical/table";
import {
  $createRangeSelection,
  $getRoot,
  $getSelection,
  $setSelection,
  COMMAND_PRIORITY_LOW,
  type LexicalCommand,
} from "lexical";
import { describe, expect, it } from "vitest";
import { $createTable, $rowCells, $tableRows } from "../../table-rules/tableModel";
import { edit } from "../../test-support/editorHarness";
import { MUTATING_COMMANDS, NARROWED_HINT, registerSelectionNarrowing } from "./typedNarrowing";
import { $convertToTypedTable, $setTableFilters, $typedColumns } from "./typedTableModel";

const $table = () => $getRoot().getFirstChildOrThrow<TableNode>();
const $cell = (r: number, c: number) => $rowCells($tableRows($table())[r]!)[c]!;

// Row 2 ("hidden") is filtered out; rows 1 and 3 show.
function filteredTable() {
  const editor = edit(() => {
    $getRoot()
      .clear()
      .append(
        $createTable(0, 0, {
          cells: [
            ["Name", "N"],
            ["keep a", "1"],
            ["hidden", "2"],
            ["keep b", "3"],
          ],
        }),
      );
    $convertToTypedTable($table());
    $setTableFilters($table(), [
      { col: $typedColumns($table())[0]!.id, op: "contains", value: "keep" },
    ]);
  });
  const narrowed: string[] = [];
  registerSelectionNarrowing(editor, (key) => narrowed.push(key));
  return { editor, narrowed };
}

describe("selections across hidden rows", () => {
  it.each(
    MUTATING_COMMANDS.map((command) => [(command as { type?: string }).type ?? "command", command]),
  )("%s runs on one shown row, never on the hidden one", (_name, command) => {
    const { editor, narrowed } = filteredTable();
    let seen: string[] | null = null;
    editor.registerCommand(
      command as LexicalCommand<unknown>,
      () => {
        seen = ($getSelection()?.getNodes() ?? [])
          .filter($isTableCellNode)
          .map((cell) => cell.getTextContent());
        return true;
      },
      COMMAND_PRIORITY_LOW,
    );
    // The selection is set and the command dispatched in one update, as a key press does, so
    // only the command hook stands between the command and the hidden row.
    edit(() => {
      $setSelection($createTableSelectionFrom($table(), $cell(1, 0), $cell(3, 1)));
      editor.dispatchCommand(command as LexicalCommand<unknown>, null as never);
    }, editor);
    expect(seen).not.toBeNull();
    expect(seen).not.toContain("hidden");
    expect(seen).toEqual(["keep a", "1"]);
    expect(narrowed.length).toBeGreaterThan(0);
  });

  it("narrows a text range across rows after the update, to the focus row when the anchor's is hidden", () => {
    const { editor } = filteredTable();
    edit(() => {
      const range = $createRangeSelection();
      range.anchor.set($cell(2, 0).getFirstChildOrThrow().getKey(), 0, "element");
      range.focus.set($cell(3, 0).getFirstChildOrThrow().getKey(), 0, "element");
      $setSelection(range);
    }, editor);
    const texts = editor
      .getEditorState()
      .read(() => ($getSelection()?.getNodes() ?? []).map((node) => node.getTextContent()));
    expect(texts.join(" ")).not.toContain("hidden");
    expect(NARROWED_HINT).toBe("Show all to select across rows");
  });

  it("keeps a selection the view follows", () => {
    const { editor, narrowed } = filteredTable();
    edit(
      () => $setSelection($createTableSelectionFrom($table(), $cell(0, 0), $cell(1, 1))),
      editor,
    );
    expect(narrowed).toEqual([]);
  });
});
