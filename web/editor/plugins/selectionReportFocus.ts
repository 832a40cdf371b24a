import {
  $addUpdateTag,
  COMMAND_PRIORITY_CRITICAL,
  SELECTION_CHANGE_COMMAND,
  SKIP_DOM_SELECTION_TAG,
  SKIP_SELECTION_FOCUS_TAG,
  type LexicalEditor,
} from "lexical";

// On a busy page Chromium can report a caret move (Enter, a click, a double click) after the
// focus has gone elsewhere: to a menu, a button, a field, or nowhere. The framework writes the
// reported selection back and, finding the editor unfocused, focuses it, taking the focus from
// wherever the person put it. Where it normalises the reported point (an element's edge to the
// text beside it), it writes the page's selection anew, which Chromium answers by focusing the
// editor too. A report says where the caret is; it never moves the focus, and the page's own
// selection already is what was reported.
/**
 * Keeps a selection report that arrives while the editor is unfocused from writing the selection
 * back or focusing the editor.
 */
export function registerSelectionReportFocus(editor: LexicalEditor): () => void {
  return editor.registerCommand(
    SELECTION_CHANGE_COMMAND,
    () => {
      const root = editor.getRootElement();
      const focused = root?.ownerDocument.activeElement ?? null;
      if (root && !(focused && root.contains(focused))) {
        $addUpdateTag(SKIP_SELECTION_FOCUS_TAG);
        $addUpdateTag(SKIP_DOM_SELECTION_TAG);
      }
      return false;
    },
    COMMAND_PRIORITY_CRITICAL,
  );
}
