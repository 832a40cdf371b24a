import type { FormatState } from "../editor/keyboard-toolbar/toolbarStore";

/** Space between the card's action buttons and the keyboard toolbar while docked. */
export const DOCK_GAP = 8;
/** The docked card's editor never gets shorter than this. */
export const DOCKED_MIN_EDITOR = 96;

/** What the docked layout measures, in points from the top of the window. */
export interface DockMetrics {
  /** The editor's own height when nothing limits it. */
  base: number;
  editorTop: number;
  keyboardTop: number;
  toolbar: number;
  actions: number;
}

/** The card editor's height with the keyboard up: the action buttons stay just above the toolbar. */
export function dockedEditorHeight({
  base,
  editorTop,
  keyboardTop,
  toolbar,
  actions,
}: DockMetrics): number {
  const room = keyboardTop - toolbar - actions - DOCK_GAP - editorTop;
  return Math.round(Math.max(DOCKED_MIN_EDITOR, Math.min(base, room)));
}

/** The card shows one item, so its keyboard toolbar offers no moving of blocks. */
export function cardFormat(format: FormatState): FormatState {
  const { canMoveUp: _up, canMoveDown: _down, ...rest } = format;
  return rest;
}
