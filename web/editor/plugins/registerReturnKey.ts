import { mergeRegister } from "@lexical/utils";
import {
  COMMAND_PRIORITY_LOW,
  INSERT_LINE_BREAK_COMMAND,
  INSERT_PARAGRAPH_COMMAND,
  type LexicalEditor,
} from "lexical";
import { nextReturnKeyState, RETURN_KEY_START, type ReturnKeyState } from "./returnKey";

/**
 * iOS's on-screen keyboard sends Return with Shift set while it is in its shift state (after a
 * full stop, say), which would make every such Return a line break. This tracks the real Shift
 * key and takes the flag off such a Return, and turns the line break it causes into a paragraph.
 */
export function registerReturnKey(editor: LexicalEditor): () => void {
  let state: ReturnKeyState = RETURN_KEY_START;
  const track = (event: KeyboardEvent) => {
    const step = nextReturnKeyState(state, {
      kind: event.type === "keydown" ? "down" : "up",
      key: event.key,
      shiftKey: event.shiftKey,
    });
    state = step.state;
    // The flag is read-only on the event's prototype; an own property hides it from later handlers.
    if (step.clearShift) Object.defineProperty(event, "shiftKey", { value: false });
  };
  document.addEventListener("keydown", track, true);
  document.addEventListener("keyup", track, true);
  return mergeRegister(
    () => {
      document.removeEventListener("keydown", track, true);
      document.removeEventListener("keyup", track, true);
    },
    editor.registerCommand(
      INSERT_LINE_BREAK_COMMAND,
      () => {
        if (!state.unshifted) return false;
        state = { ...state, unshifted: false };
        return editor.dispatchCommand(INSERT_PARAGRAPH_COMMAND, undefined);
      },
      COMMAND_PRIORITY_LOW,
    ),
  );
}
