import {
  $createParagraphNode,
  $createTextNode,
  $getNodeByKey,
  $getRoot,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
  type ParagraphNode,
} from "lexical";
import { $insertBlockAfter } from "../blocks/blockEdits";

/** The paragraph that holds a "/" typed for the user by the "+" button. */
export interface PlusSlash {
  key: NodeKey;
  /** The paragraph was made for it, rather than an empty one reused. */
  created: boolean;
}

const records = new WeakMap<LexicalEditor, PlusSlash>();

/** The editor's plus-slash record, if any. */
export function getPlusSlash(editor: LexicalEditor): PlusSlash | null {
  return records.get(editor) ?? null;
}

/** Forgets the editor's plus-slash record; the paragraph stays as it is. */
export function forgetPlusSlash(editor: LexicalEditor): void {
  records.delete(editor);
}

function $caretInside(node: LexicalNode): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  const anchor = selection.anchor.getNode();
  return anchor === node || anchor.getParents().includes(node as ParagraphNode);
}

function $recorded(editor: LexicalEditor): ParagraphNode | null {
  const record = records.get(editor);
  const node = record ? $getNodeByKey(record.key) : null;
  return $isParagraphNode(node) && node.isAttached() ? node : null;
}

/** Types a "/" for the user in an empty paragraph at the block, or in a new one after it. */
export function $plusInsertSlash(editor: LexicalEditor, blockKey: NodeKey): void {
  const old = records.get(editor);
  const existing = $recorded(editor);
  if (old?.key === blockKey && existing?.getTextContent() === "/") {
    existing.selectEnd();
    return;
  }
  if (old && old.key !== blockKey) $cleanPlusSlash(editor, false);
  const block = $getNodeByKey(blockKey);
  if (!block) return;
  if ($isParagraphNode(block) && block.getTextContent() === "") {
    block.clear().append($createTextNode("/"));
    block.selectEnd();
    records.set(editor, { key: blockKey, created: old?.key === blockKey && old.created });
    return;
  }
  const inserted = $insertBlockAfter(block, "paragraph");
  const paragraph = $isParagraphNode(inserted) ? inserted : $createParagraphNode();
  if (!paragraph.isAttached()) block.insertAfter(paragraph);
  paragraph.append($createTextNode("/"));
  paragraph.selectEnd();
  records.set(editor, { key: paragraph.getKey(), created: true });
}

/**
 * Undoes a "/" the "+" button typed that the user left alone: removes a paragraph made for it
 * (unless `keep` and the caret is in it, or it is the page's only block), else clears the "/".
 * Anything the user typed there is kept.
 */
export function $cleanPlusSlash(editor: LexicalEditor, keep: boolean): void {
  const record = records.get(editor);
  if (!record) return;
  const paragraph = $recorded(editor);
  if (!paragraph) return forgetPlusSlash(editor);
  const text = paragraph.getTextContent();
  if (text !== "/" && !(record.created && text === "")) return forgetPlusSlash(editor);
  const inside = $caretInside(paragraph);
  const onlyChild = $getRoot().getChildrenSize() === 1 && paragraph.getParent() === $getRoot();
  if (record.created && !(keep && inside) && !onlyChild) {
    const previous = paragraph.getPreviousSibling();
    paragraph.remove();
    if (inside) previous?.selectEnd();
    forgetPlusSlash(editor);
    return;
  }
  paragraph.clear();
  if (inside) paragraph.selectEnd();
  if (!record.created) forgetPlusSlash(editor);
}
