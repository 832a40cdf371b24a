import { useEffect } from "react";
import type * as Y from "yjs";

const isApple = (): boolean => /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

/** What an undo key does in the ink view, or null for other keys. */
export function inkHistoryKey(
  event: Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey">,
  apple: boolean,
): "undo" | "redo" | null {
  if ((apple ? !event.metaKey : !event.ctrlKey) || event.altKey) return null;
  const key = event.key.toLowerCase();
  if (key === "z") return event.shiftKey ? "redo" : "undo";
  if (key === "y" && !apple && !event.shiftKey) return "redo";
  return null;
}

/** Undo keys act on strokes, never on the read-only text underneath. */
export function useInkKeys(canDraw: boolean, undo: Y.UndoManager | null): void {
  useEffect(() => {
    const apple = isApple();
    const onKey = (event: KeyboardEvent) => {
      const action = inkHistoryKey(event, apple);
      if (!action) return;
      event.preventDefault();
      event.stopPropagation();
      if (!canDraw || !undo) return;
      if (action === "undo") undo.undo();
      else undo.redo();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [canDraw, undo]);
}
