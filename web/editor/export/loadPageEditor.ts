import type { Binding } from "@lexical/yjs";
import type { EditorState, LexicalEditor } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../page-doc/attachSharedDoc";
import { pageRoot } from "../page-doc/docShape";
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

type CollabCache = { _collabNode?: unknown };

// The binding caches its view of each shared type on the type itself, where an editor that has
// the page open keeps its own; those are put back once a read of the same document is done.
function cachedCollabNodes(shared: unknown, found: [CollabCache, unknown][]): void {
  const cache = shared as CollabCache;
  if (cache._collabNode !== undefined) found.push([cache, cache._collabNode]);
  if (!(shared instanceof Y.XmlText)) return;
  for (let item = shared._start; item !== null; item = item.right) {
    if (!item.deleted && item.content instanceof Y.ContentType) {
      cachedCollabNodes(item.content.type, found);
    }
  }
}

/**
 * The editor state of a page document, read straight from it without changing it. A copy of the
 * document would take as much memory again as the page itself, which on a page of a million
 * text runs is what an export cannot afford.
 */
export function readPageState(doc: Y.Doc): EditorState {
  const cached: [CollabCache, unknown][] = [];
  cachedCollabNodes(pageRoot(doc), cached);
  try {
    const editor = createPgwHeadlessEditor();
    attachSharedDoc(editor, doc, "export", { readOnly: true }).dispose();
    return editor.getEditorState();
  } finally {
    for (const [shared, collabNode] of cached) shared._collabNode = collabNode;
  }
}
