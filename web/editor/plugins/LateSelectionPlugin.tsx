import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerCaretBeforeKeys } from "./caretBeforeKeys";
import { registerContentChangeFocus, registerSelectionReportFocus } from "./selectionReportFocus";

/**
 * The browser reports caret moves late on a busy page: keys still act at the caret on screen,
 * and a report or a change of the content that arrives once the focus has gone elsewhere leaves
 * the focus there.
 */
export function LateSelectionPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerCaretBeforeKeys(editor), [editor]);
  useEffect(() => registerSelectionReportFocus(editor), [editor]);
  useEffect(() => registerContentChangeFocus(editor), [editor]);
  return null;
}
