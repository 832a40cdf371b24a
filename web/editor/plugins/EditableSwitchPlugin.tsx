import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";

/** Keeps the editor's editable flag in step; a page that turns read-only loses the caret. */
export function EditableSwitchPlugin({ editable }: { editable: boolean }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    editor.setEditable(editable);
    if (!editable) editor.blur();
  }, [editor, editable]);
  return null;
}
