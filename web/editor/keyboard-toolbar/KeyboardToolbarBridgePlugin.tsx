import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { mergeRegister } from "@lexical/utils";
import {
  BLUR_COMMAND,
  CAN_REDO_COMMAND,
  CAN_UNDO_COMMAND,
  COMMAND_PRIORITY_LOW,
  FOCUS_COMMAND,
} from "lexical";
import { useEffect, useRef } from "react";
import { $formatState } from "./formatState";
import type { FormatState } from "./toolbarStore";

/** Publishes the editor's format state to the keyboard toolbar whenever it changes. */
export function KeyboardToolbarBridgePlugin({
  onFormatState,
}: {
  onFormatState: (state: FormatState) => void;
}) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef(onFormatState);
  latest.current = onFormatState;

  useEffect(() => {
    const root = editor.getRootElement();
    const flags = {
      focused: root !== null && root === document.activeElement,
      canUndo: false,
      canRedo: false,
    };
    let last = "";
    const publish = () => {
      const state = editor
        .getEditorState()
        .read(() => $formatState({ ...flags, focused: flags.focused && editor.isEditable() }));
      const text = JSON.stringify(state);
      if (text === last) return;
      last = text;
      latest.current(state);
    };
    const flag = (name: keyof typeof flags, value: boolean) => {
      flags[name] = value;
      publish();
      return false;
    };
    publish();
    return mergeRegister(
      editor.registerUpdateListener(publish),
      editor.registerEditableListener(publish),
      editor.registerCommand(FOCUS_COMMAND, () => flag("focused", true), COMMAND_PRIORITY_LOW),
      editor.registerCommand(BLUR_COMMAND, () => flag("focused", false), COMMAND_PRIORITY_LOW),
      editor.registerCommand(CAN_UNDO_COMMAND, (can) => flag("canUndo", can), COMMAND_PRIORITY_LOW),
      editor.registerCommand(CAN_REDO_COMMAND, (can) => flag("canRedo", can), COMMAND_PRIORITY_LOW),
    );
  }, [editor]);
  return null;
}
