import { $isTableNode } from "@lexical/table";
import {
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_HIGH,
  KEY_ARROW_DOWN_COMMAND,
  KEY_ARROW_UP_COMMAND,
  type LexicalEditor,
} from "lexical";
import { mergeRegister } from "@lexical/utils";
import { $tableCellOf } from "../../table-rules/tableModel";
import { $selectCell } from "../tableCells";
import { $isTypedTable, $typedTableView } from "./typedTableModel";

/** Up and Down move through the rows in the order the view shows them. */
export function $arrowInView(down: boolean): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return false;
  const at = $tableCellOf(selection.anchor.getNode());
  if (!at || !$isTypedTable(at.table)) return false;
  const view = $typedTableView(at.table);
  if (!view.active) return false;
  const paragraphs = at.cell.getChildren();
  const node = selection.anchor.getNode();
  const inner = paragraphs.find((child) => child.is(node) || child.isParentOf(node));
  if (down ? inner !== paragraphs[paragraphs.length - 1] : inner !== paragraphs[0]) return false;
  const shown = [0, ...view.order];
  const index = shown.indexOf(at.r);
  const next = shown[down ? index + 1 : index - 1];
  if (next !== undefined) return $selectCell(at.table, next, at.c, down ? "start" : "end");
  if (!down) return false;
  const after = at.table.getNextSibling();
  if (!after || $isTableNode(after)) return false;
  after.selectStart();
  return true;
}

/** Registers the view-order arrow keys. */
export function registerViewArrows(editor: LexicalEditor): () => void {
  const handle = (down: boolean) => (event: KeyboardEvent | null) => {
    if (event?.shiftKey) return false;
    const moved = $arrowInView(down);
    if (moved) event?.preventDefault();
    return moved;
  };
  return mergeRegister(
    editor.registerCommand(KEY_ARROW_DOWN_COMMAND, handle(true), COMMAND_PRIORITY_HIGH),
    editor.registerCommand(KEY_ARROW_UP_COMMAND, handle(false), COMMAND_PRIORITY_HIGH),
  );
}
