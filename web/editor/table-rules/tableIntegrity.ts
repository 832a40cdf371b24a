import { TableCellNode, TableNode, TableRowNode } from "@lexical/table";
import { $findMatchingParent, mergeRegister } from "@lexical/utils";
import type { LexicalEditor } from "lexical";
import { $isTableCellNode, $isTableNode, $isTableRowNode } from "./tableModel";
import { $normalizeTable, $normalizeTableCell } from "./tableRepair";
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
      $normalizeTable(table);
    }),
  );
}
