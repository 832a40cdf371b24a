import {
  $createParagraphNode,
  $getRoot,
  $isElementNode,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";

/** Caret at the start of the first block; a page that is empty or starts with an object block gets a new first line. */
export function $selectEditorStart(): void {
  const first = $getRoot().getFirstChild();
  if ($isElementNode(first)) {
    first.selectStart();
    return;
  }
  const line = $createParagraphNode();
  if (first) first.insertBefore(line);
  else $getRoot().append(line);
  line.select();
}

/** Caret at the end of the last block; a page that is empty or ends with an object block gets a new last line. */
export function $selectEditorEnd(): void {
  const last: LexicalNode | null = $getRoot().getLastChild();
  if ($isElementNode(last)) {
    last.selectEnd();
    return;
  }
  const line = $createParagraphNode();
  $getRoot().append(line);
  line.select();
}

function focusWith(editor: LexicalEditor, $select: () => void): void {
  if (!editor.isEditable()) return;
  editor.getRootElement()?.focus({ preventScroll: true });
  editor.update($select);
}

/** Puts the caret at the start of the page and focuses the editor; nothing while read-only. */
export function focusEditorStart(editor: LexicalEditor): void {
  focusWith(editor, $selectEditorStart);
}

/** Puts the caret at the end of the page and focuses the editor; nothing while read-only. */
export function focusEditorEnd(editor: LexicalEditor): void {
  focusWith(editor, $selectEditorEnd);
}
