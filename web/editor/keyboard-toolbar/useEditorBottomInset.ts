import { KEYBOARD_TOOLBAR_HEIGHT } from "../../ui/feedback/keyboardToolbar";
import { useKeyboardFrame, type KeyboardFrame } from "../../ui/feedback/keyboardFrame";
import { useToolbarShown } from "./toolbarStore";

/** Pixels the keyboard, its toolbar and `extra` cover at the bottom while the bar is shown. */
export function editorBottomInset(
  shown: boolean,
  frame: Pick<KeyboardFrame, "visible" | "top">,
  innerHeight: number,
  extra: number,
): number {
  if (!shown) return 0;
  const keyboard = frame.visible ? Math.max(0, Math.round(innerHeight - frame.top)) : 0;
  return keyboard + KEYBOARD_TOOLBAR_HEIGHT + extra;
}

/** The editor's bottom inset under this page view's keyboard toolbar, plus `extra` px above it. */
export function useEditorBottomInset(extra = 0): { inset: number } {
  const shown = useToolbarShown();
  const frame = useKeyboardFrame();
  return { inset: editorBottomInset(shown, frame, window.innerHeight, extra) };
}
