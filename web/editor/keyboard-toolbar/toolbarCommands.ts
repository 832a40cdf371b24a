import {
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  FORMAT_TEXT_COMMAND,
  INDENT_CONTENT_COMMAND,
  OUTDENT_CONTENT_COMMAND,
  REDO_COMMAND,
  UNDO_COMMAND,
  type LexicalEditor,
  type TextFormatType,
} from "lexical";
import { $moveBlockBy, type Direction } from "../blocks/blockMoves";
import { $getDraggableBlock, $getSelectedBlock, $selectBlockEnd } from "../blocks/blockQueries";
import type { BlockType } from "../blocks/blockTypes";
import { PICK_MEDIA_COMMAND } from "../menus/slashItems";
import { bgVar, colorVar, type TextColor } from "../nodes/textStyles";
import { setLastHighlight } from "../toolbar/highlightMemory";
import { OPEN_LINK_INPUT_COMMAND } from "../toolbar/openLinkCommand";
import { $setSelectionStyle, $turnSelectedInto } from "../toolbar/selectionFormat";

/** A button of the keyboard toolbar, as a command for the editor. */
export type ToolbarCommand =
  | { type: "mark"; mark: TextFormatType }
  | { type: "turnInto"; block: BlockType }
  | { type: "color"; property: "color" | "background-color"; color: TextColor | null }
  | { type: "indent" }
  | { type: "outdent" }
  | { type: "move"; direction: Direction }
  | { type: "undo" }
  | { type: "redo" }
  | { type: "slash" }
  | { type: "link" }
  | { type: "media"; kind: ToolbarMediaKind };

/** What the keyboard toolbar's media buttons add: a picture, any file, or a recording. */
export type ToolbarMediaKind = "image" | "file" | "voice";

/** What to type so the slash menu sees the start of a word after this text. */
export function slashText(before: string): string {
  return before === "" || /[\s(]$/.test(before) ? "/" : " /";
}

/** Runs a keyboard toolbar command in the editor; nothing while it is read-only. */
export function runToolbarCommand(editor: LexicalEditor, command: ToolbarCommand): void {
  if (!editor.isEditable()) return;
  switch (command.type) {
    case "mark":
      editor.dispatchCommand(FORMAT_TEXT_COMMAND, command.mark);
      return;
    case "turnInto":
      editor.update(() => $turnSelectedInto(command.block));
      return;
    case "color": {
      const { property, color } = command;
      if (property === "background-color" && color !== null) setLastHighlight(color);
      const value = color === null ? null : property === "color" ? colorVar(color) : bgVar(color);
      editor.update(() => $setSelectionStyle(property, value));
      return;
    }
    case "indent":
      editor.dispatchCommand(INDENT_CONTENT_COMMAND, undefined);
      return;
    case "outdent":
      editor.dispatchCommand(OUTDENT_CONTENT_COMMAND, undefined);
      return;
    case "move":
      editor.update(() => {
        const selection = $getSelection();
        if (!$isRangeSelection(selection)) return;
        const block = $getDraggableBlock(selection.anchor.getNode());
        const moved = block && $moveBlockBy(block, command.direction);
        if (moved) $selectBlockEnd(moved);
      });
      return;
    case "undo":
      editor.dispatchCommand(UNDO_COMMAND, undefined);
      return;
    case "redo":
      editor.dispatchCommand(REDO_COMMAND, undefined);
      return;
    case "slash":
      editor.update(() => {
        const selection = $getSelection();
        if (!$isRangeSelection(selection)) return;
        if (!selection.isCollapsed()) {
          const end = selection.isBackward() ? selection.anchor : selection.focus;
          selection.anchor.set(end.key, end.offset, end.type);
          selection.focus.set(end.key, end.offset, end.type);
        }
        const node = selection.anchor.getNode();
        const before = $isTextNode(node)
          ? node.getTextContent().slice(0, selection.anchor.offset)
          : "";
        selection.insertText(slashText(before));
      });
      return;
    case "link":
      editor.dispatchCommand(OPEN_LINK_INPUT_COMMAND, undefined);
      return;
    case "media": {
      const blockKey = editor.getEditorState().read(() => $getSelectedBlock()?.getKey() ?? null);
      editor.dispatchCommand(PICK_MEDIA_COMMAND, { kind: command.kind, blockKey });
    }
  }
}
