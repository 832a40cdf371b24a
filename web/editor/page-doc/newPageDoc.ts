import { $createParagraphNode, $getRoot, type LexicalEditor, type LexicalNode } from "lexical";
import type * as Y from "yjs";
import { attachSharedDoc, setBootstrapMode } from "./attachSharedDoc";
import { deriveText, type DerivedText } from "./derivedText";
import { isEditorDocEmpty } from "./docShape";
import { createPgwHeadlessEditor } from "./headlessEditor";

function withBootstrapBinding<T>(editor: LexicalEditor, doc: Y.Doc, id: string, work: () => T): T {
  const handle = attachSharedDoc(editor, doc, id);
  setBootstrapMode(handle.binding, true);
  try {
    return work();
  } finally {
    setBootstrapMode(handle.binding, false);
    handle.dispose();
  }
}

/** Writes one empty paragraph into a document that was never written; otherwise does nothing. */
export function bootstrapWithEditor(editor: LexicalEditor, doc: Y.Doc): void {
  if (!isEditorDocEmpty(doc)) return;
  withBootstrapBinding(editor, doc, "bootstrap", () => {
    editor.update(
      () => {
        const root = $getRoot();
        if (root.isEmpty()) root.append($createParagraphNode());
      },
      { discrete: true },
    );
  });
}

/** Gives a newly created page its first empty paragraph. */
export function bootstrapPageDoc(doc: Y.Doc): void {
  bootstrapWithEditor(createPgwHeadlessEditor(), doc);
}

/** Appends the built top-level nodes (or one empty paragraph) to a page and derives its text. */
export function writeNewPageDoc(
  doc: Y.Doc,
  build: () => LexicalNode[] | null | undefined,
): DerivedText {
  const editor = createPgwHeadlessEditor();
  return withBootstrapBinding(editor, doc, "build", () => {
    editor.update(
      () => {
        const nodes = build() ?? [];
        // One splice of the whole list: spreading a long list into arguments overflows the stack.
        const root = $getRoot();
        root.splice(root.getChildrenSize(), 0, nodes.length > 0 ? nodes : [$createParagraphNode()]);
      },
      { discrete: true },
    );
    return deriveText(editor);
  });
}
