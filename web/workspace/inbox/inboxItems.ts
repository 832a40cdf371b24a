import { $getRoot, $isParagraphNode, type LexicalNode } from "lexical";
import { $getInboxMark, LEAD_ID } from "./inboxMarks";

/** True for a paragraph without children. */
export function $isEmptyParagraph(node: LexicalNode | null | undefined): boolean {
  return $isParagraphNode(node) && node.getChildrenSize() === 0;
}

/**
 * The top-level blocks of an item and the index of its first block, or null. An item runs from
 * its marked block to the next block whose mark id is new; a repeated id does not end it.
 */
export function $itemRange(itemId: string): { nodes: LexicalNode[]; index: number } | null {
  const blocks = $getRoot().getChildren();
  const seen = new Set<string>();
  let start = itemId === LEAD_ID ? 0 : -1;
  let end = blocks.length;
  for (let i = 0; i < blocks.length; i++) {
    const id = $getInboxMark(blocks[i] as LexicalNode)?.id;
    if (id === undefined || id === LEAD_ID || seen.has(id)) {
      if (id !== undefined) seen.add(id);
      continue;
    }
    seen.add(id);
    if (start >= 0) {
      end = i;
      break;
    }
    if (id === itemId) start = i;
  }
  if (start < 0 || end <= start) return null;
  return { nodes: blocks.slice(start, end), index: start };
}

/**
 * The id of the first item that can take a new note: a lone, empty "note" paragraph. Only a block
 * that starts an item counts, so a pasted copy of an earlier item's mark never hands out that item.
 */
export function $emptyNoteItem(): string | null {
  const blocks = $getRoot().getChildren();
  const seen = new Set<string>();
  const starts = blocks.map((block) => {
    const id = $getInboxMark(block as LexicalNode)?.id;
    if (id === undefined || id === LEAD_ID || seen.has(id)) return false;
    seen.add(id);
    return true;
  });
  for (let i = 0; i < blocks.length; i++) {
    if (!starts[i]) continue;
    const mark = $getInboxMark(blocks[i] as LexicalNode);
    if (mark?.src !== "note") continue;
    const alone = i + 1 === blocks.length || starts[i + 1];
    if (alone && $isEmptyParagraph(blocks[i])) return mark.id;
  }
  return null;
}
