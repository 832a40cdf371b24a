import * as Y from "yjs";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { EMPTY_UPDATE } from "../sync/crdt.js";
import type { DocumentEvents } from "../sync/documentEvents.js";
import type { DocId, ParsedDocId } from "../sync/docIds.js";
import { syncDocument } from "../sync/documentStore.js";

/** What the server needs to change a document the way a client would. */
export interface ServerUpdateDeps {
  db: Db;
  events: DocumentEvents;
}

const NOTHING_KNOWN = Y.encodeStateVector(new Y.Doc());

/** The owner of a stored document, or null when it is not stored. */
export function documentOwner(db: Db, id: string): string | null {
  const row = statement<[string], { owner_id: string }>(
    db,
    "SELECT owner_id FROM documents WHERE id = ?",
  ).get(id);
  return row?.owner_id ?? null;
}

/**
 * The whole present state of a stored document, asked of the sync path as its owner, so live
 * updates that wait to be written are part of it. Null when the document is not stored.
 */
export function currentState(
  db: Db,
  doc: ParsedDocId,
  now: number,
): { state: Uint8Array; stateVector: Uint8Array; ownerId: string } | null {
  const ownerId = documentOwner(db, doc.id);
  if (!ownerId) return null;
  const result = syncDocument(db, {
    doc,
    userId: ownerId,
    update: EMPTY_UPDATE,
    clientStateVector: NOTHING_KNOWN,
    now,
  });
  if (!result.ok) return null;
  return { state: result.diff, stateVector: result.stateVector, ownerId };
}

/**
 * Applies a change the server made itself (a restored version) exactly as a client's update
 * goes: stored with the owner's rights, announced in every reader's change feed and sent to
 * every open live room. `authorId` is the person it is made for.
 */
export function applyServerUpdate(
  deps: ServerUpdateDeps,
  pageId: DocId,
  update: Uint8Array,
  options: { authorId: string; now: number },
): boolean {
  const ownerId = documentOwner(deps.db, pageId);
  if (!ownerId) return false;
  const result = syncDocument(deps.db, {
    doc: { kind: "page", id: pageId },
    userId: ownerId,
    update,
    clientStateVector: null,
    now: options.now,
  });
  if (!result.ok) return false;
  if (result.integrated) deps.events.changed(pageId, update, null, options.authorId);
  return true;
}
