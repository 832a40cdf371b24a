import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerObjectBlockSelection } from "./objectBlockSelection";

/** Dividers, link previews and media are selected whole by a click. */
export function DividerPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerObjectBlockSelection(editor), [editor]);
  return null;
}
