import {
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_CRITICAL,
  KEY_TAB_COMMAND,
  type LexicalEditor,
} from "lexical";
import { $insertTableRow } from "../table-rules/tableEdits";
import { $rowCells, $tableCellOf, $tableRows } from "../table-rules/tableModel";
import { $selectCell } from "./tableCells";

/**
 * Moves the caret to the next (or previous) cell; Tab in the last cell appends a row first.
 * Answers false when the caret is not in a table cell.
 */
export function $tabInTable(backwards: boolean): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  const at = $tableCellOf(selection.focus.getNode());
  if (!at) return false;
  const { table, r, c } = at;
  const rows = $tableRows(table);
  const width = (row: number) => {
    const found = rows[row];
    return found ? $rowCells(found).length : 0;
  };
  if (backwards) {
    if (c > 0) $selectCell(table, r, c - 1);
    else if (r > 0) $selectCell(table, r - 1, width(r - 1) - 1);
    return true;
  }
  if (c + 1 < width(r)) $selectCell(table, r, c + 1);
  else if (r + 1 < rows.length) $selectCell(table, r + 1, 0);
  else {
    $insertTableRow(table, rows.length);
    $selectCell(table, rows.length, 0);
  }
  return true;
}

/** Tab and Shift+Tab walk a table's cells, ahead of every other Tab handler. */
export function registerTableTab(editor: LexicalEditor): () => void {
  return editor.registerCommand(
    KEY_TAB_COMMAND,
    (event) => {
      // Command handlers run inside an update, so the move happens in this one.
      const handled = $tabInTable(event.shiftKey);
      if (handled) event.preventDefault();
      return handled;
    },
    COMMAND_PRIORITY_CRITICAL,
  );
}
