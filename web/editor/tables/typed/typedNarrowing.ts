import { $createTableSelectionFrom, $isTableSelection, type TableNode } from "@lexical/table";
import {
  $getNodeByKey,
  $getSelection,
  $isRangeSelection,
  $setSelection,
  COMMAND_PRIORITY_CRITICAL,
  CONTROLLED_TEXT_INSERTION_COMMAND,
  COPY_COMMAND,
  CUT_COMMAND,
  DELETE_CHARACTER_COMMAND,
  DELETE_LINE_COMMAND,
  DELETE_WORD_COMMAND,
  FORMAT_ELEMENT_COMMAND,
  FORMAT_TEXT_COMMAND,
  INSERT_LINE_BREAK_COMMAND,
  INSERT_PARAGRAPH_COMMAND,
  KEY_BACKSPACE_COMMAND,
  KEY_DELETE_COMMAND,
  KEY_ENTER_COMMAND,
  PASTE_COMMAND,
  REMOVE_TEXT_COMMAND,
  type LexicalCommand,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import { mergeRegister } from "@lexical/utils";
import { $rowCells, $tableCellOf, $tableRows } from "../../table-rules/tableModel";
import { $isTypedTable, $typedTableView } from "./typedTableModel";
import { selectionFollowsView } from "./typedView";

/** What the user is told when a selection is narrowed. */
export const NARROWED_HINT = "Show all to select across rows";

/** Every command that changes the selected content; each runs on a narrowed selection. */
export const MUTATING_COMMANDS: readonly LexicalCommand<never>[] = [
  KEY_BACKSPACE_COMMAND,
  KEY_DELETE_COMMAND,
  DELETE_CHARACTER_COMMAND,
  DELETE_WORD_COMMAND,
  DELETE_LINE_COMMAND,
  REMOVE_TEXT_COMMAND,
  CUT_COMMAND,
  COPY_COMMAND,
  PASTE_COMMAND,
  CONTROLLED_TEXT_INSERTION_COMMAND,
  FORMAT_TEXT_COMMAND,
  FORMAT_ELEMENT_COMMAND,
  INSERT_PARAGRAPH_COMMAND,
  INSERT_LINE_BREAK_COMMAND,
  KEY_ENTER_COMMAND,
] as unknown as LexicalCommand<never>[];

interface Span {
  table: TableNode;
  anchor: { r: number; c: number };
  focus: { r: number; c: number };
}

function $spanOf(anchorNode: LexicalNode | null, focusNode: LexicalNode | null): Span | null {
  const anchor = anchorNode ? $tableCellOf(anchorNode) : null;
  const focus = focusNode ? $tableCellOf(focusNode) : null;
  if (!anchor || !focus || !anchor.table.is(focus.table)) return null;
  return { table: anchor.table, anchor, focus };
}

/** The selection's span across rows of a typed table that the view does not follow, if any. */
function $unfollowedSpan(): Span | null {
  const selection = $getSelection();
  let span: Span | null = null;
  if ($isTableSelection(selection)) {
    span = $spanOf($getNodeByKey(selection.anchor.key), $getNodeByKey(selection.focus.key));
  } else if ($isRangeSelection(selection) && !selection.isCollapsed()) {
    span = $spanOf(selection.anchor.getNode(), selection.focus.getNode());
  }
  if (!span || span.anchor.r === span.focus.r || !$isTypedTable(span.table)) return null;
  const { order } = $typedTableView(span.table);
  return selectionFollowsView(order, span.anchor.r, span.focus.r) ? null : span;
}

/**
 * Shrinks a selection across rows of a typed table whose view hides or reorders rows inside it
 * to the same columns of one shown row; answers the table when it did.
 */
export function $narrowTypedSelection(): TableNode | null {
  const span = $unfollowedSpan();
  if (!span) return null;
  const { order } = $typedTableView(span.table);
  const shown = new Set([0, ...order]);
  const row = shown.has(span.anchor.r)
    ? span.anchor.r
    : shown.has(span.focus.r)
      ? span.focus.r
      : -1;
  const cells = row >= 0 ? $rowCells($tableRows(span.table)[row]!) : [];
  const from = cells[span.anchor.c];
  const to = cells[span.focus.c];
  if (!from || !to) {
    $setSelection(null);
    return span.table;
  }
  if (from.is(to)) {
    // One cell: keep a text range inside it rather than selecting across cells.
    from.selectStart();
    const range = $getSelection();
    if ($isRangeSelection(range)) range.focus.set(from.getKey(), from.getChildrenSize(), "element");
  } else {
    $setSelection($createTableSelectionFrom(span.table, from, to));
  }
  return span.table;
}

/**
 * Narrows after every update and ahead of every mutating command, so no edit reaches rows the
 * view hides; `onNarrowed` gets the table's key.
 */
export function registerSelectionNarrowing(
  editor: LexicalEditor,
  onNarrowed: (tableKey: string) => void,
): () => void {
  const narrowNow = (): boolean => {
    const table = $narrowTypedSelection();
    if (table) onNarrowed(table.getKey());
    return false;
  };
  return mergeRegister(
    ...MUTATING_COMMANDS.map((command) =>
      editor.registerCommand(command, narrowNow, COMMAND_PRIORITY_CRITICAL),
    ),
    editor.registerUpdateListener(({ editorState, tags }) => {
      if (tags.has("collaboration")) return;
      const needed = editorState.read(() => {
        const selection = $getSelection();
        return (
          $isTableSelection(selection) || ($isRangeSelection(selection) && !selection.isCollapsed())
        );
      });
      if (needed) editor.update(narrowNow, { tag: "history-merge", discrete: true });
    }),
  );
}
