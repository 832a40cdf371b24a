import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerEditorShortcuts } from "./editorShortcuts";

/** The editor's own keyboard shortcuts. */
export function EditorShortcutsPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerEditorShortcuts(editor), [editor]);
  return null;
}
