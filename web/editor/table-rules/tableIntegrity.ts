import {
  TableCellNode,
  TableNode,
  TableRowNode,
  $isTableCellNode,
  $isTableNode,
  $isTableRowNode,
} from "@lexical/table";
import { $findMatchingParent, mergeRegister } from "@lexical/utils";
import type { LexicalEditor, LexicalNode, NodeKey } from "lexical";
import {
  $holdsParagraphsOnly,
  $normalizeTable,
  $normalizeTableCell,
  $squareWidth,
} from "./tableRepair";
import { SquaredShapes } from "./squaredShapes";
import { $replaceWithParagraphs } from "./toParagraphs";

// Comparing with the neighbours keeps a 500-row paste linear; any ragged edge shows up there.
function $differsFromNeighbours(row: TableRowNode): boolean {
  if (!row.getChildren().every($isTableCellNode)) return true;
  const size = row.getChildrenSize();
  return [row.getPreviousSibling(), row.getNextSibling()].some(
    (sibling) =>
      sibling !== null && (!$isTableRowNode(sibling) || sibling.getChildrenSize() !== size),
  );
}

/** Keeps every table in the editor sound, whatever a peer or a paste brought in; returns the cleanup. */
export function registerTableIntegrity(editor: LexicalEditor): () => void {
  const shapes = new SquaredShapes();
  return mergeRegister(
    editor.registerNodeTransform(TableCellNode, (cell) => {
      const row = cell.getParent();
      if (!$isTableRowNode(row)) {
        $replaceWithParagraphs([cell]);
        return;
      }
      if (cell.getColSpan() !== 1 || cell.getRowSpan() !== 1) {
        // Spans are flattened by the table transform, which sees every row at once.
        const table = row.getParent();
        if ($isTableNode(table)) table.markDirty();
      }
      if (cell.getBackgroundColor() !== null) cell.setBackgroundColor(null);
      if (cell.getWidth() !== undefined) cell.setWidth(undefined);
      $normalizeTableCell(cell);
    }),
    editor.registerNodeTransform(TableRowNode, (row) => {
      const table = row.getParent();
      if (!$isTableNode(table)) $replaceWithParagraphs([row]);
      // A row that lost or gained cells leaves the grid to the table transform to square.
      else if ($differsFromNeighbours(row)) table.markDirty();
    }),
    editor.registerNodeTransform(TableNode, (table) => {
      const parent = table.getParent();
      if (parent && $findMatchingParent(parent, $isTableCellNode)) {
        $replaceWithParagraphs([table]);
        return;
      }
      // A sort or a filter writes the table's own state alone; squaring 5,000 cells would find
      // nothing to change.
      if (shapes.$isUnchanged(table)) return;
      $normalizeTable(table);
      shapes.$squared(table);
    }),
    editor.registerUpdateListener(({ editorState }) => shapes.remember(editorState)),
  );
}

function $isSoundCell(cell: TableCellNode): boolean {
  return (
    cell.getColSpan() === 1 &&
    cell.getRowSpan() === 1 &&
    cell.getBackgroundColor() === null &&
    cell.getWidth() === undefined &&
    $holdsParagraphsOnly(cell)
  );
}

/**
 * Whether the transforms above would leave the table exactly as it is, had every one of its rows
 * and cells changed: a top-level grid of non-empty rows of equal length, as wide as squaring
 * keeps it, with column widths to match and only sound cells.
 */
export function $isSoundTable(table: TableNode): boolean {
  const parent = table.getParent();
  if (parent && $findMatchingParent(parent, $isTableCellNode)) return false;
  const rows = table.getChildren();
  if (rows.length === 0 || !rows.every($isTableRowNode)) return false;
  const width = rows[0]?.getChildrenSize() ?? 0;
  for (const row of rows) {
    const cells = row.getChildren();
    if (cells.length !== width || !cells.every($isTableCellNode)) return false;
    if (!cells.every($isSoundCell)) return false;
  }
  if ($squareWidth(rows) !== width) return false;
  const widths = table.getColWidths();
  return !widths || widths.length === width;
}

/**
 * Whether the node is a table, or a row or cell in its place in one, that `$isSoundTable`
 * passes; `verdicts` keeps each table's answer for one pass over many of its parts.
 */
export function $isPartOfSoundTable(
  node: LexicalNode,
  verdicts: Map<NodeKey, boolean> = new Map(),
): boolean {
  const row = $isTableCellNode(node) ? node.getParent() : node;
  const table = $isTableRowNode(row) ? row.getParent() : row;
  if (!$isTableNode(table) || ($isTableCellNode(node) && !$isTableRowNode(row))) return false;
  const known = verdicts.get(table.getKey());
  if (known !== undefined) return known;
  const sound = $isSoundTable(table);
  verdicts.set(table.getKey(), sound);
  return sound;
}
