import {
  $createTabNode,
  $getSelection,
  $isRangeSelection,
  HISTORY_PUSH_TAG,
  type LexicalEditor,
} from "lexical";

/** Inserts text exactly as it is, a paragraph per line and a tab node per tab, as one undo step. */
export function pastePlain(editor: LexicalEditor, text: string): void {
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  editor.update(
    () => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection)) return;
      lines.forEach((line, index) => {
        if (index > 0) selection.insertParagraph();
        line.split("\t").forEach((piece, tabIndex) => {
          if (tabIndex > 0) selection.insertNodes([$createTabNode()]);
          if (piece) selection.insertText(piece);
        });
      });
    },
    { tag: HISTORY_PUSH_TAG },
  );
}
