import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerWebKitCaret } from "./drawnCaret";
import "./webkitCaret.css";

/** Draws the caret itself, fitted to the glyphs at the caret, in place of the native one. */
export function WebKitCaretPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerWebKitCaret(editor), [editor]);
  return null;
}
