import { $findMatchingParent } from "@lexical/utils";
import { $isListItemNode } from "@lexical/list";
import {
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_LOW,
  INDENT_CONTENT_COMMAND,
  KEY_TAB_COMMAND,
  OUTDENT_CONTENT_COMMAND,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";

const inListItem = (node: LexicalNode) => $findMatchingParent(node, $isListItemNode) !== null;

/** Whether Tab should indent or outdent rather than type a tab: in a list, or with Shift. */
export function $tabIndents(shift: boolean): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  return shift || inListItem(selection.anchor.getNode()) || selection.getNodes().some(inListItem);
}

/** Tab and Shift+Tab in lists move lines in and out instead of typing a tab. */
export function registerEditorShortcuts(editor: LexicalEditor): () => void {
  return editor.registerCommand(
    KEY_TAB_COMMAND,
    (event) => {
      if (!$tabIndents(event.shiftKey)) return false;
      event.preventDefault();
      return editor.dispatchCommand(
        event.shiftKey ? OUTDENT_CONTENT_COMMAND : INDENT_CONTENT_COMMAND,
        undefined,
      );
    },
    COMMAND_PRIORITY_LOW,
  );
}
