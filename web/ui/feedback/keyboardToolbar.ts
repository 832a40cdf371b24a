import { createStore } from "../createStore";

/** Height of the editor's keyboard toolbar while it is on screen. */
export const KEYBOARD_TOOLBAR_HEIGHT = 45;

const toolbarShown = createStore<boolean>(() => false);

/** Called by the editor's keyboard toolbar as it appears and goes, so toasts stay above it. */
export function setKeyboardToolbarShown(shown: boolean): void {
  if (toolbarShown.get() !== shown) toolbarShown.set(shown);
}

/** Whether the editor's keyboard toolbar is on screen. */
export function useKeyboardToolbarShown(): boolean {
  return toolbarShown.use();
}
