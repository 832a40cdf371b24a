import { CheckListPlugin } from "@lexical/react/LexicalCheckListPlugin";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef } from "react";
import { useTouchScreen } from "../../ui/metrics/windowQueries";
import { registerTouchCheckList } from "./touchCheckList";

function TouchCheckListPlugin({ onHaptic }: { onHaptic?: () => void }) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef(onHaptic);
  latest.current = onHaptic;
  useEffect(() => registerTouchCheckList(editor, () => latest.current?.()), [editor]);
  return null;
}

/** Check lists: the framework's for mouse and pen, taps with a forgiving hit area on touch screens. */
export function PgwCheckListPlugin({ onHaptic }: { onHaptic?: () => void }) {
  return useTouchScreen() ? <TouchCheckListPlugin onHaptic={onHaptic} /> : <CheckListPlugin />;
}
