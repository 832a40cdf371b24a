import { $getRoot, type LexicalEditor } from "lexical";

/** Puts the caret at the start of the page and focuses the editor. */
export function focusEditorStart(editor: LexicalEditor): void {
  editor.update(() => $getRoot().selectStart());
  editor.focus(undefined, { defaultSelection: "rootStart" });
}

/** Puts the caret at the end of the page and focuses the editor. */
export function focusEditorEnd(editor: LexicalEditor): void {
  editor.update(() => $getRoot().selectEnd());
  editor.focus(undefined, { defaultSelection: "rootEnd" });
}
