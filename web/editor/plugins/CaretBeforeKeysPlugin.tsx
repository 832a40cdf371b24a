import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerCaretBeforeKeys } from "./caretBeforeKeys";

/** Keys act at the caret on screen, however soon after a caret move they come. */
export function CaretBeforeKeysPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerCaretBeforeKeys(editor), [editor]);
  return null;
}
