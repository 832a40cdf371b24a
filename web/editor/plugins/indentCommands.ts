import { registerTabIndentation } from "@lexical/extension";
import { mergeRegister } from "@lexical/utils";
import {
  $getSelection,
  COMMAND_PRIORITY_CRITICAL,
  INDENT_CONTENT_COMMAND,
  OUTDENT_CONTENT_COMMAND,
  type LexicalEditor,
} from "lexical";
import { $isContentItem } from "../blocks/blockQueries";
import {
  $indentBlocks,
  $selectionTargets,
  $takesIndentLevel,
  type IndentDirection,
} from "../blocks/indent";

function $indentListLines(direction: IndentDirection): boolean {
  const targets = $selectionTargets($getSelection());
  if (!targets.some($isContentItem)) return false;
  $indentBlocks(targets, direction);
  return true;
}

/**
 * The indent and outdent commands: a selection with list lines moves by the list rules, anything
 * else by the framework's tab indentation. The framework claims the indent command at the highest
 * priority, so the list rule is registered at that priority just before it, to be asked first.
 */
export function registerIndentCommands(editor: LexicalEditor): () => void {
  return mergeRegister(
    editor.registerCommand(
      INDENT_CONTENT_COMMAND,
      () => $indentListLines("indent"),
      COMMAND_PRIORITY_CRITICAL,
    ),
    editor.registerCommand(
      OUTDENT_CONTENT_COMMAND,
      () => $indentListLines("outdent"),
      COMMAND_PRIORITY_CRITICAL,
    ),
    registerTabIndentation(editor, undefined, $takesIndentLevel),
  );
}
