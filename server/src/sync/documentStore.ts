import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import {
  NO_ACCESS_MESSAGE,
  READ_ONLY_MESSAGE,
  isTombstoned,
  memberRole,
  resolveAccess,
  type Refusal,
} from "./access.js";
import { announce, nextPosition } from "./changeFeed.js";
import { EMPTY_UPDATE, diffFor, encodeState, loadDocument, mergeUpdate } from "./crdt.js";
import { documentCache, type DocumentCache } from "./documentCache.js";
import type { DocId, ParsedDocId } from "./docIds.js";
import { canEdit, type Role } from "./roles.js";
import { appendUpdate, loadStoredDocument } from "./updateLog.js";

/** Derived text of a page, kept for search, backlinks and version texts. */
export interface DerivedText {
  plainText: string;
  markdown: string;
}

/** One merge request from HTTP sync or a live frame. */
export interface SyncInput {
  doc: ParsedDocId;
  userId: string;
  update: Uint8Array;
  /** The client's state vector; null when it needs no diff back (a live update). */
  clientStateVector: Uint8Array | null;
  derived?: DerivedText;
  now: number;
}

/** The merge result the caller answers with. */
export interface SyncOutput {
  ok: true;
  role: Role;
  seq: number;
  stateVector: Uint8Array;
  /** Everything the server has that the client's state vector lacks. */
  diff: Uint8Array;
  /** True when new content was integrated, so live rooms must hear of it. */
  integrated: boolean;
}

function storeDerived(
  db: Db,
  id: string,
  derived: (DerivedText & { id?: number }) | undefined,
  now: number,
): void {
  if (!derived) return;
  statement(
    db,
    `INSERT INTO derived_texts (doc_id, derived_id, plain_text, markdown, updated_at)
       VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (doc_id) DO UPDATE SET derived_id = excluded.derived_id,
         plain_text = excluded.plain_text, markdown = excluded.markdown,
         updated_at = excluded.updated_at`,
  ).run(id, derived.id ?? null, derived.plainText, derived.markdown, now);
}

/**
 * Merges an update into a document and answers what the client lacks, all in one transaction:
 * a crash midway leaves the previous state, seq and feed together. `seq` moves only when the
 * merge integrated something new, so replays do not wake other devices. Throws on a malformed
 * update (nothing is written then).
 */
export function syncDocument(db: Db, input: SyncInput): SyncOutput | Refusal {
  const cache = documentCache(db);
  try {
    const result = mergeAndStore(db, input, cache);
    if (!result.ok) cache.drop(input.doc.id);
    return result;
  } catch (error) {
    // The loaded document may hold what the failed write did not store.
    cache.drop(input.doc.id);
    throw error;
  }
}

function mergeAndStore(db: Db, input: SyncInput, cache: DocumentCache): SyncOutput | Refusal {
  return db.transaction((): SyncOutput | Refusal => {
    const access = resolveAccess(db, input.doc, input.userId);
    if (!access.ok) return access;
    const { role, row } = access;
    const loaded =
      cache.take(input.doc.id) ??
      (row ? loadStoredDocument(db, input.doc.id, row.state) : loadDocument(null));
    const merged = mergeUpdate(loaded, input.update);
    if (merged.changed && !canEdit(role)) {
      return { ok: false, status: 403, message: READ_ONLY_MESSAGE };
    }
    let seq = row?.seq ?? 0;
    if (!row) {
      seq = nextPosition(db);
      const state = encodeState(merged.doc);
      statement(
        db,
        `INSERT INTO documents (id, owner_id, state, state_vector, seq, byte_size, created_at, updated_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      ).run(
        input.doc.id,
        input.userId,
        state,
        merged.stateVector,
        seq,
        state.length,
        input.now,
        input.now,
      );
      announce(db, input.doc.id, seq);
    } else if (merged.changed) {
      if (merged.integrated) seq = nextPosition(db);
      statement(
        db,
        `UPDATE documents SET state_vector = ?, seq = ?, byte_size = byte_size + ?, updated_at = ?
           WHERE id = ?`,
      ).run(merged.stateVector, seq, input.update.length, input.now, input.doc.id);
      appendUpdate(db, input.doc.id, input.update, merged.doc);
      if (merged.integrated) announce(db, input.doc.id, seq);
    }
    if (canEdit(role) && input.doc.kind === "page") {
      storeDerived(db, input.doc.id, input.derived, input.now);
    }
    cache.keep(input.doc.id, merged.doc);
    return {
      ok: true,
      role,
      seq,
      stateVector: merged.stateVector,
      diff: input.clientStateVector ? diffFor(merged.doc, input.clientStateVector) : EMPTY_UPDATE,
      integrated: merged.integrated,
    };
  })();
}

/** Stores derived text sent on its own (the live "derived" frame). */
export function saveDerived(
  db: Db,
  doc: ParsedDocId,
  userId: string,
  derived: DerivedText & { id: number },
  now: number,
): { ok: true } | Refusal {
  return db.transaction((): { ok: true } | Refusal => {
    const access = resolveAccess(db, doc, userId);
    if (!access.ok) return access;
    if (!access.row) return { ok: false, status: 404, message: NO_ACCESS_MESSAGE };
    if (!canEdit(access.role)) return { ok: false, status: 403, message: READ_ONLY_MESSAGE };
    if (doc.kind === "page") storeDerived(db, doc.id, derived, now);
    return { ok: true };
  })();
}

/** Outcome of a purge request. */
export type PurgeResult = { ok: true } | Refusal;

/**
 * Deletes a page for good and leaves a tombstone, so a late device can never create it again.
 * Members, feed rows and derived text go with the document. Only the owner may purge.
 */
export function purgeDocument(db: Db, id: DocId, userId: string, now: number): PurgeResult {
  return db.transaction((): PurgeResult => {
    if (isTombstoned(db, id)) return { ok: true };
    const row = statement<[string], { owner_id: string }>(
      db,
      "SELECT owner_id FROM documents WHERE id = ?",
    ).get(id);
    if (row && row.owner_id !== userId) {
      return memberRole(db, id, userId)
        ? { ok: false, status: 403, message: "Only the owner can delete this page." }
        : { ok: false, status: 404, message: NO_ACCESS_MESSAGE };
    }
    statement(db, "DELETE FROM documents WHERE id = ?").run(id);
    documentCache(db).drop(id);
    statement(db, "INSERT INTO tombstones (id, owner_id, deleted_at) VALUES (?, ?, ?)").run(
      id,
      userId,
      now,
    );
    return { ok: true };
  })();
}

/** Tombstones every document of an account that is being deleted. */
export function tombstoneOwnedDocuments(db: Db, userId: string, now: number): void {
  statement(
    db,
    `INSERT OR IGNORE INTO tombstones (id, owner_id, deleted_at)
       SELECT id, owner_id, ? FROM documents WHERE owner_id = ?`,
  ).run(now, userId);
  const owned = statement<[string], { id: string }>(
    db,
    "SELECT id FROM documents WHERE owner_id = ?",
  );
  for (const { id } of owned.all(userId)) documentCache(db).drop(id);
}
