import {
  $getRoot,
  $isParagraphNode,
  $parseSerializedNode,
  HISTORY_PUSH_TAG,
  type LexicalEditor,
  type SerializedLexicalNode,
} from "lexical";
import { loadPageEditor } from "../../editor/export/loadPageEditor";

/** Whether the page's body is empty: no block, or one empty paragraph. */
export function $isBodyEmpty(): boolean {
  const blocks = $getRoot().getChildren();
  if (blocks.length === 0) return true;
  const [only] = blocks;
  return blocks.length === 1 && $isParagraphNode(only) && only.getChildrenSize() === 0;
}

/** The top-level blocks of a page document update, or none when its body is empty. */
async function templateBlocks(update: Uint8Array): Promise<SerializedLexicalNode[]> {
  const { editor, dispose } = await loadPageEditor(update);
  try {
    if (editor.read($isBodyEmpty)) return [];
    return editor.getEditorState().toJSON().root.children;
  } finally {
    dispose();
  }
}

/**
 * Replaces the empty body with a template's blocks, as its own undo step, and puts the caret at
 * the end; answers false when the template has no blocks or the body was written in meanwhile.
 */
export async function fillFromTemplate(
  editor: LexicalEditor,
  update: Uint8Array,
): Promise<boolean> {
  const blocks = await templateBlocks(update);
  if (blocks.length === 0) return false;
  let filled = false;
  editor.update(
    () => {
      if (!$isBodyEmpty()) return;
      const root = $getRoot();
      root.clear();
      const nodes = blocks.map((block) => $parseSerializedNode(block));
      root.append(...nodes);
      nodes[nodes.length - 1]?.selectEnd();
      filled = true;
    },
    { tag: HISTORY_PUSH_TAG, discrete: true },
  );
  return filled;
}
