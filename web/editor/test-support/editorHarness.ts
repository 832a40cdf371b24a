import { $dfs } from "@lexical/utils";
import { $getRoot, type LexicalEditor, type SerializedLexicalNode } from "lexical";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";

/** Runs one synchronous update on a fresh headless editor (or the given one) and returns the editor. */
export function edit(
  fn: () => void,
  editor: LexicalEditor = createPgwHeadlessEditor(),
): LexicalEditor {
  editor.update(fn, { discrete: true });
  return editor;
}

/** Reads a value out of the editor's current state. */
export function read<T>(editor: LexicalEditor, fn: () => T): T {
  return editor.getEditorState().read(fn);
}

/** The root's children in saved JSON form. */
export function rootJSON(editor: LexicalEditor): SerializedLexicalNode[] {
  return editor.getEditorState().toJSON().root.children;
}

/** Loads saved root children into a fresh headless editor, running the normalising transforms. */
export function loadJSON(children: unknown[]): LexicalEditor {
  const editor = createPgwHeadlessEditor();
  const state = editor.parseEditorState({
    root: { type: "root", version: 1, children, direction: null, format: "", indent: 0 },
  } as never);
  editor.setEditorState(state);
  // Transforms run only on changed nodes, so touch every node once.
  edit(() => {
    for (const { node } of $dfs($getRoot())) node.markDirty();
  }, editor);
  return editor;
}

/** A compact outline of a subtree: "type" or "type:text", children in brackets. */
export function outline(node: SerializedLexicalNode): string {
  const record = node as SerializedLexicalNode & {
    children?: SerializedLexicalNode[];
    text?: string;
  };
  const head = record.text !== undefined ? `${node.type}:${record.text}` : node.type;
  return record.children ? `${head}[${record.children.map(outline).join(",")}]` : head;
}
