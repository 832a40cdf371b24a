import { registerMarkdownShortcuts, type Transformer } from "@lexical/markdown";
import {
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  type EditorState,
  type LexicalEditor,
  type UpdateListener,
} from "lexical";

/**
 * The characters that can end a Markdown shortcut as it is typed: a space for the block forms,
 * the closing character of each inline mark and the trigger of each inline match.
 */
export function shortcutEndings(transformers: readonly Transformer[]): Set<string> {
  const endings = new Set([" "]);
  for (const transformer of transformers) {
    if (transformer.type === "text-format") endings.add(transformer.tag.at(-1) ?? "");
    if (transformer.type === "text-match" && transformer.trigger) endings.add(transformer.trigger);
  }
  endings.delete("");
  return endings;
}

/** Whether the character just before a collapsed caret in text is one of `endings`. */
function typedEnding(editorState: EditorState, endings: Set<string>): boolean {
  return editorState.read(() => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection) || !selection.isCollapsed()) return false;
    const node = selection.anchor.getNode();
    if (!$isTextNode(node)) return false;
    const typed = node.getTextContent()[selection.anchor.offset - 1];
    return typed !== undefined && endings.has(typed);
  });
}

/**
 * Turns Markdown typed into the editor into its forms as the framework's shortcuts do, but looks
 * at a change only when the character before the caret can end a shortcut. The framework's own
 * listener opens an editor update after every typed character to look, and on a long page each
 * update copies the whole page's node map; its forms only ever fire after one of those endings.
 */
export function registerTypedMarkdownShortcuts(
  editor: LexicalEditor,
  transformers: Transformer[],
): () => void {
  const endings = shortcutEndings(transformers);
  const gated = new Proxy(editor, {
    get(target, key) {
      if (key === "registerUpdateListener") {
        return (listener: UpdateListener) =>
          target.registerUpdateListener((update) => {
            if (typedEnding(update.editorState, endings)) listener(update);
          });
      }
      const value: unknown = Reflect.get(target, key, target);
      return typeof value === "function" ? (value as () => unknown).bind(target) : value;
    },
  });
  return registerMarkdownShortcuts(gated, transformers);
}
