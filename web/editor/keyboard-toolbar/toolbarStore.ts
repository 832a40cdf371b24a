import { createContext, useContext, useSyncExternalStore } from "react";
import { setKeyboardToolbarShown } from "../../ui/feedback/keyboardToolbar";
import type { BlockType } from "../blocks/blockTypes";

/** What the editor tells the keyboard toolbar about the caret and selection. */
export interface FormatState {
  focused: boolean;
  range: boolean;
  marks: {
    bold: boolean;
    italic: boolean;
    underline: boolean;
    strikethrough: boolean;
    code: boolean;
  };
  blockType: BlockType | null;
  inList: boolean;
  indentable: boolean;
  canIndent: boolean;
  canOutdent: boolean;
  /** Absent where the editor's blocks may not be moved (a single inbox card). */
  canMoveUp?: boolean;
  canMoveDown?: boolean;
  inTable: boolean;
  isLink: boolean;
  color: string;
  background: string;
  canUndo: boolean;
  canRedo: boolean;
}

/** One page view's keyboard toolbar state: the latest format and whether the bar is on screen. */
export interface KeyboardToolbarStore {
  format(): FormatState | null;
  setFormat(format: FormatState): Promise<void>;
  shown(): boolean;
  setShown(shown: boolean): void;
  subscribe(listener: () => void): () => void;
}

let shownCount = 0;

// Several page views can each show a bar; toasts stay lifted while any of them does.
function countShown(delta: 1 | -1): void {
  shownCount = Math.max(0, shownCount + delta);
  setKeyboardToolbarShown(shownCount > 0);
}

/** A keyboard toolbar store for one page view. */
export function createKeyboardToolbarStore(): KeyboardToolbarStore {
  let format: FormatState | null = null;
  let shown = false;
  const listeners = new Set<() => void>();
  const notify = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    format: () => format,
    setFormat: async (next) => {
      format = next;
      notify();
    },
    shown: () => shown,
    setShown: (next) => {
      if (next === shown) return;
      shown = next;
      countShown(next ? 1 : -1);
      notify();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page view's keyboard toolbar store; null while the toolbar is off. */
export const KeyboardToolbarContext = createContext<KeyboardToolbarStore | null>(null);

/** The latest format the editor published. */
export function useToolbarFormat(store: KeyboardToolbarStore): FormatState | null {
  return useSyncExternalStore(store.subscribe, store.format);
}

/** Whether this view's bar is on screen. */
export function useToolbarShown(): boolean {
  const store = useContext(KeyboardToolbarContext);
  return useSyncExternalStore(store?.subscribe ?? (() => () => {}), () => store?.shown() ?? false);
}
