import type { LexicalEditor } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";

/** Origin of a saved update loaded into a throwaway document. */
export const LOAD_ORIGIN = "pgw:load";

/** A headless editor holding a page, and how to let go of it. */
export interface LoadedPageEditor {
  editor: LexicalEditor;
  dispose: () => void;
}

/** Loads a page document update into a fresh headless editor bound to its own document. */
export async function loadPageEditor(update: Uint8Array): Promise<LoadedPageEditor> {
  const doc = new Y.Doc();
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "export");
  const dispose = (): void => {
    handle.dispose();
    doc.destroy();
  };
  try {
    if (update.length > 0) Y.applyUpdate(doc, update, LOAD_ORIGIN);
    // The binding carries document changes into the editor; one timer turn lets it settle.
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
  } catch (error) {
    dispose();
    throw error;
  }
  return { editor, dispose };
}
