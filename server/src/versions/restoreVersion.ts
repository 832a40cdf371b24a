import type { EditorStateJson } from "../../../web/page/versions/editorJson.js";
import type { DocId } from "../sync/docIds.js";
import { loadPage, type LoadedPage } from "./pageContent.js";
import { applyServerUpdate, type ServerUpdateDeps } from "./serverUpdate.js";
import { makeVersion, snapshotPage } from "./versionMaker.js";
import { findVersion } from "./versionStore.js";

/** A restore's answer, or why it was refused. */
export type RestoreOutcome =
  | { ok: true; previousVersionId: string | null }
  | { ok: false; status: 404 | 423; message: string };

export const LOCKED_MESSAGE = "This page is locked. Unlock it to restore.";
export const NO_VERSION_MESSAGE = "This version was not found.";

/**
 * Brings a page back to a stored version. The present content is saved as a version first (the
 * answer names it, for undo); then the old content is written as a new change on top of the
 * present document, never by putting the old bytes back: devices holding later edits would
 * bring those straight back, or drift apart. The caller has checked the right to edit.
 */
export function restoreVersion(
  deps: ServerUpdateDeps,
  pageId: DocId,
  versionId: string,
  userId: string,
  now: number,
): RestoreOutcome {
  const version = findVersion(deps.db, pageId, versionId);
  if (!version) return { ok: false, status: 404, message: NO_VERSION_MESSAGE };
  // One editor holds the page for both the version saved first and the change made on top.
  let page: LoadedPage | null = null;
  const loaded = (state: Uint8Array): LoadedPage => (page ??= loadPage(state));
  try {
    const snapshot = snapshotPage(deps.db, pageId, now, (state) => loaded(state).read());
    if (!snapshot) return { ok: false, status: 404, message: NO_VERSION_MESSAGE };
    if (snapshot.locked) return { ok: false, status: 423, message: LOCKED_MESSAGE };
    const previous = makeVersion(deps.db, pageId, "restore", now, snapshot);
    const target = JSON.parse(version.editor_state) as EditorStateJson;
    const change = loaded(snapshot.state).changeTo(target);
    if (change) applyServerUpdate(deps, pageId, change, { authorId: userId, now });
    return { ok: true, previousVersionId: previous?.id ?? null };
  } finally {
    (page as LoadedPage | null)?.dispose();
  }
}
