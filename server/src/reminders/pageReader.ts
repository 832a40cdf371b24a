import type { Db } from "../db/database.js";
import { resolveAccess } from "../sync/access.js";
import type { DocId } from "../sync/docIds.js";
import type { EditorStateJson } from "../../../web/page/versions/editorJson.js";
import { readEditorState, UnreadablePageError } from "../versions/pageContent.js";
import { currentState } from "../versions/serverUpdate.js";

/** A page's present content and full state, or null when it is not stored or cannot be read. */
export function readPageContent(
  db: Db,
  pageId: string,
  now: number,
): { content: EditorStateJson; state: Uint8Array } | null {
  const current = currentState(db, { kind: "page", id: pageId as DocId }, now);
  if (!current) return null;
  try {
    return { content: readEditorState(current.state), state: current.state };
  } catch (error) {
    if (error instanceof UnreadablePageError) return null;
    throw error;
  }
}

/** Whether a person may still read a page. */
export function canRead(db: Db, pageId: string, userId: string): boolean {
  return resolveAccess(db, { kind: "page", id: pageId as DocId }, userId).ok;
}
