import { $isListNode, type ListNode } from "@lexical/list";
import type { TableNode } from "@lexical/table";
import { $createParagraphNode, $isParagraphNode, type LexicalNode } from "lexical";
import {
  $createTable,
  $rowCells,
  $tableRows,
  DEFAULT_COLUMN_WIDTH,
} from "../table-rules/tableModel";

/** Rows and columns of a new table. */
export const NEW_TABLE_SIZE = { rows: 3, columns: 3 } as const;

function $outermostList(block: LexicalNode): ListNode | null {
  let outer: ListNode | null = null;
  for (let node: LexicalNode | null = block; node; node = node.getParent()) {
    if ($isListNode(node)) outer = node;
  }
  return outer;
}

/**
 * Inserts a table at a block: in place of an empty paragraph, else after the block (after the
 * outermost list around it), with a paragraph after it when nothing follows; the caret goes to
 * the end of the given cell.
 */
export function $insertTableAt(
  block: LexicalNode,
  make?: () => TableNode,
  caret: { r: number; c: number } = { r: 0, c: 0 },
): TableNode {
  const { rows, columns } = NEW_TABLE_SIZE;
  const table = make
    ? make()
    : $createTable(rows, columns, {
        headers: { row: true, column: false },
        colWidths: Array.from({ length: columns }, () => DEFAULT_COLUMN_WIDTH),
      });
  const list = $outermostList(block);
  const at = list ?? block;
  if (!list && $isParagraphNode(block) && block.getChildrenSize() === 0) block.replace(table);
  else at.insertAfter(table);
  if (table.getNextSibling() === null) table.insertAfter($createParagraphNode());
  const cell = $rowCells($tableRows(table)[caret.r] ?? $tableRows(table)[0]!)[caret.c];
  cell?.selectEnd();
  return table;
}
