import type { Binding } from "@lexical/yjs";
import type { LexicalEditor } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";

/** Origin of a saved update loaded into a throwaway document. */
export const LOAD_ORIGIN = "pgw:load";

/** A headless editor holding a page, and how to let go of it. */
export interface LoadedPageEditor {
  editor: LexicalEditor;
  doc: Y.Doc;
  binding: Binding;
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
    // The binding commits every document change at once, so the editor holds the page as soon
    // as the update is applied; a timer turn per page would cap an export of many pages.
    if (update.length > 0) Y.applyUpdate(doc, update, LOAD_ORIGIN);
  } catch (error) {
    dispose();
    throw error;
  }
  return { editor, doc, binding: handle.binding, dispose };
}
