import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerBlockSelection } from "./blockSelection";

/** Selection of whole blocks with Escape and the arrow keys. */
export function BlockSelectionPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerBlockSelection(editor), [editor]);
  return null;
}
