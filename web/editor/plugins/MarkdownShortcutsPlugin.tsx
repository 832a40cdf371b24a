import type { Transformer } from "@lexical/markdown";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerTypedMarkdownShortcuts } from "./markdownShortcuts";

/** Markdown typed into the editor becomes its forms (headings, lists, marks, links and more). */
export function MarkdownShortcutsPlugin({ transformers }: { transformers: Transformer[] }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerTypedMarkdownShortcuts(editor, transformers), [editor, transformers]);
  return null;
}
