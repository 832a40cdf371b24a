import crypto from "node:crypto";
import type { EditorStateJson } from "../../../web/page/versions/editorJson.js";
import { summarizeVersion } from "../../../web/page/versions/versionSummary.js";
import type { Db } from "../db/database.js";
import type { DocId } from "../sync/docIds.js";
import { readEditorState } from "./pageContent.js";
import { currentState } from "./serverUpdate.js";
import {
  clearPendingAuthors,
  insertVersion,
  newestVersion,
  pendingAuthors,
  type VersionReason,
} from "./versionStore.js";
import { ownerPageEntry } from "./workspacePages.js";

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

function once<T>(make: () => T): () => T {
  let made: { value: T } | null = null;
  return () => (made ??= { value: make() }).value;
}

function isBlank(state: EditorStateJson): boolean {
  const blocks = state.root.children ?? [];
  return (
    blocks.length === 0 ||
    (blocks.length === 1 && blocks[0]!.type === "paragraph" && blocks[0]!.children?.length === 0)
  );
}

/** A page's present content, as a version would keep it. */
export interface PageSnapshot {
  ownerId: string;
  title: string;
  locked: boolean;
  state: Uint8Array;
  stateVector: Uint8Array;
  /** The editor state, read on first use: a page equal to its newest version is never read. */
  editorState(): EditorStateJson;
}

/**
 * Reads a stored page's present content and its entry in the owner's workspace; null when not
 * stored. `read` turns the state into an editor state; a caller that holds the page in an
 * editor already passes its own.
 */
export function snapshotPage(
  db: Db,
  pageId: DocId,
  now: number,
  read: (state: Uint8Array) => EditorStateJson = readEditorState,
): PageSnapshot | null {
  const found = currentState(db, { kind: "page", id: pageId }, now);
  if (!found) return null;
  const entry = ownerPageEntry(db, found.ownerId, pageId);
  return {
    ownerId: found.ownerId,
    title: entry?.title ?? "",
    locked: entry?.locked ?? false,
    state: found.state,
    stateVector: found.stateVector,
    editorState: once(() => read(found.state)),
  };
}

/** The outcome of asking for a version: its id, and whether a new one was made for it. */
export interface VersionMade {
  id: string;
  created: boolean;
}

/**
 * Saves a page's present content as a version, unless the newest version already holds it
 * (same state and title): then that one is answered and nothing is written. Covers, and
 * forgets, whoever changed the page since. Null when the page is not stored, or when it was
 * never versioned and holds nothing yet.
 */
export function makeVersion(
  db: Db,
  pageId: DocId,
  reason: VersionReason | null,
  now: number,
  snapshot: PageSnapshot | null = snapshotPage(db, pageId, now),
): VersionMade | null {
  if (!snapshot) return null;
  const newest = newestVersion(db, pageId);
  if (!newest && isBlank(snapshot.editorState())) {
    // A new page nobody wrote in yet has nothing worth going back to.
    clearPendingAuthors(db, pageId);
    return null;
  }
  if (
    newest &&
    sameBytes(newest.state_vector, snapshot.stateVector) &&
    newest.title === snapshot.title
  ) {
    clearPendingAuthors(db, pageId);
    return { id: newest.id, created: false };
  }
  const older = newest ? (JSON.parse(newest.editor_state) as EditorStateJson) : null;
  const summary = summarizeVersion(older, snapshot.editorState());
  const id = crypto.randomUUID();
  db.transaction(() => {
    insertVersion(db, {
      id,
      page_id: pageId,
      created_at: now,
      reason,
      title: snapshot.title,
      editor_state: JSON.stringify(snapshot.editorState()),
      state_vector: snapshot.stateVector,
      word_count: summary.wordCount,
      added: summary.changes?.added ?? null,
      removed: summary.changes?.removed ?? null,
      title_changed: newest && newest.title !== snapshot.title ? 1 : 0,
      preview: summary.preview,
      authors: JSON.stringify(pendingAuthors(db, pageId)),
    });
    clearPendingAuthors(db, pageId);
  })();
  return { id, created: true };
}
