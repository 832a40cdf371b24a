import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef } from "react";
import { registerBlockKeys } from "./blockKeys";
import { registerBlockMouse } from "./blockMouse";

/** The app's keyboard rules at the edges of blocks; `onFocusTitle` moves the caret to the title. */
export function BlockBehaviorsPlugin({ onFocusTitle }: { onFocusTitle?: () => void }) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef(onFocusTitle);
  latest.current = onFocusTitle;
  const hasTitle = onFocusTitle !== undefined;
  useEffect(
    () => registerBlockKeys(editor, hasTitle ? () => latest.current?.() : undefined),
    [editor, hasTitle],
  );
  useEffect(() => registerBlockMouse(editor), [editor]);
  return null;
}
