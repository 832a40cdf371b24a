import {
  $addUpdateTag,
  $getSelection,
  $hasUpdateTag,
  COMMAND_PRIORITY_CRITICAL,
  RootNode,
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

// The tag of the framework's own `focus()`, which its package declares but does not export.
const FOCUS_TAG = "focus";

// Chromium keeps the page's selection in the editor while a menu, a button or a field holds the
// focus. When the editor then redraws a change of its content made without the person (one from
// elsewhere, or one that finished late), the framework finds the selection it would write
// already on the page and focuses the editor to show it, or writes it anew, which Chromium
// answers by focusing the editor: the person's next key lands in the page. Only an update that
// moves the caret itself, or asks for the focus, may take it.
/**
 * Keeps a change of the editor's content that leaves the caret where it was from taking the focus
 * from an element outside the editor.
 */
export function registerContentChangeFocus(editor: LexicalEditor): () => void {
  // Every update that changes a node reaches the root's transform.
  return editor.registerNodeTransform(RootNode, () => {
    const root = editor.getRootElement();
    const focused = root?.ownerDocument.activeElement ?? null;
    const elsewhere = focused !== null && focused !== focused.ownerDocument.body;
    if (!root || !elsewhere || root.contains(focused)) return;
    if ($hasUpdateTag(FOCUS_TAG) || $getSelection()?.dirty) return;
    $addUpdateTag(SKIP_SELECTION_FOCUS_TAG);
    $addUpdateTag(SKIP_DOM_SELECTION_TAG);
  });
}
