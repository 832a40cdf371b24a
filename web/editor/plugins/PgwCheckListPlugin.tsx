import { CheckListPlugin } from "@lexical/react/LexicalCheckListPlugin";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef, useSyncExternalStore } from "react";
import { registerTouchCheckList } from "./touchCheckList";

const TOUCH_ONLY = "(hover: none) and (pointer: coarse)";

function subscribeTouchOnly(onChange: () => void): () => void {
  const list = window.matchMedia?.(TOUCH_ONLY);
  list?.addEventListener("change", onChange);
  return () => list?.removeEventListener("change", onChange);
}

const isTouchOnly = () => window.matchMedia?.(TOUCH_ONLY).matches ?? false;

function TouchCheckListPlugin({ onHaptic }: { onHaptic?: () => void }) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef(onHaptic);
  latest.current = onHaptic;
  useEffect(() => registerTouchCheckList(editor, () => latest.current?.()), [editor]);
  return null;
}

/** Check lists: the framework's for mouse and pen, taps with a forgiving hit area on touch screens. */
export function PgwCheckListPlugin({ onHaptic }: { onHaptic?: () => void }) {
  const touchOnly = useSyncExternalStore(subscribeTouchOnly, isTouchOnly);
  return touchOnly ? <TouchCheckListPlugin onHaptic={onHaptic} /> : <CheckListPlugin />;
}
