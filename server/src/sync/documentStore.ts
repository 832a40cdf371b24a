import type * as Y from "yjs";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { EMPTY_UPDATE, diffFor, loadDocument, mergeUpdate } from "./crdt.js";
import { documentCache, type DocumentCache } from "./documentCache.js";
import type { DocId, ParsedDocId } from "./docIds.js";
import { canEdit, type Role } from "./roles.js";

/** Derived text of a page, kept for search, backlinks and version texts. */
export interface DerivedText {
  plainText: string;
  markdown: string;
}

/** A refused document operation, with the status and message the client shows. */
export interface Refusal {
  ok: false;
  status: 403 | 404 | 410;
  message: string;
}

/** One merge request from HTTP sync or a live frame. */
export interface SyncInput {
  doc: ParsedDocId;
  userId: string;
  update: Uint8Array;
  /** The client's state vector; null when it needs no diff back (a live update). */
  clientStateVector: Uint8Array | null;
  derived?: DerivedText & { id?: number };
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
  doc: Y.Doc;
}

interface DocumentRow {
  owner_id: string;
  state: Uint8Array;
  seq: number;
}

/** Refusal texts the client shows as the sync error. */
export const DELETED_MESSAGE = "This page was deleted.";
export const NO_ACCESS_MESSAGE = "This page was not found, or you have no access to it.";
export const READ_ONLY_MESSAGE = "You can view this page but not change it.";

function nextPosition(db: Db): number {
  const row = statement<[], { value: number }>(
    db,
    "UPDATE change_counter SET value = value + 1 WHERE id = 1 RETURNING value",
  ).get();
  return row!.value;
}

function isTombstoned(db: Db, id: string): boolean {
  return statement(db, "SELECT 1 FROM tombstones WHERE id = ?").get(id) !== undefined;
}

function memberRole(db: Db, id: string, userId: string): Role | null {
  const row = statement<[string, string], { role: Role }>(
    db,
    "SELECT role FROM document_members WHERE doc_id = ? AND user_id = ?",
  ).get(id, userId);
  return row?.role ?? null;
}

/** Moves the document to the head of the feed of everyone who may sync it. */
function announce(db: Db, id: string, position: number): void {
  statement(
    db,
    `INSERT INTO change_feed (user_id, doc_id, position)
       SELECT owner_id, id, ? FROM documents WHERE id = ?
       ON CONFLICT (user_id, doc_id) DO UPDATE SET position = excluded.position`,
  ).run(position, id);
  statement(
    db,
    `INSERT INTO change_feed (user_id, doc_id, position)
       SELECT user_id, doc_id, ? FROM document_members WHERE doc_id = ?
       ON CONFLICT (user_id, doc_id) DO UPDATE SET position = excluded.position`,
  ).run(position, id);
}

/**
 * The caller's role on a document, or why it is refused. A page nobody has yet is the caller's
 * to create; a workspace document only ever belongs to its own user; a deleted id never returns.
 */
export function resolveAccess(
  db: Db,
  doc: ParsedDocId,
  userId: string,
): { ok: true; role: Role; row: DocumentRow | undefined } | Refusal {
  if (isTombstoned(db, doc.id)) return { ok: false, status: 410, message: DELETED_MESSAGE };
  if (doc.kind === "workspace" && doc.ownerId !== userId) {
    return { ok: false, status: 403, message: "This workspace belongs to another account." };
  }
  const row = statement<[string], DocumentRow>(
    db,
    "SELECT owner_id, state, seq FROM documents WHERE id = ?",
  ).get(doc.id);
  if (!row || row.owner_id === userId) return { ok: true, role: "owner", row };
  const role = memberRole(db, doc.id, userId);
  return role ? { ok: true, role, row } : { ok: false, status: 404, message: NO_ACCESS_MESSAGE };
}

function storeDerived(db: Db, id: string, derived: SyncInput["derived"], now: number): void {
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
    const stored = row?.state ?? null;
    const merged = mergeUpdate(
      stored,
      input.update,
      cache.take(input.doc.id) ?? loadDocument(stored),
    );
    if (merged.changed && !canEdit(role)) {
      return { ok: false, status: 403, message: READ_ONLY_MESSAGE };
    }
    let seq = row?.seq ?? 0;
    if (!row) {
      seq = nextPosition(db);
      statement(
        db,
        `INSERT INTO documents (id, owner_id, state, state_vector, seq, byte_size, created_at, updated_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      ).run(
        input.doc.id,
        input.userId,
        merged.state,
        merged.stateVector,
        seq,
        merged.state.length,
        input.now,
        input.now,
      );
      announce(db, input.doc.id, seq);
    } else if (merged.changed) {
      if (merged.integrated) seq = nextPosition(db);
      statement(
        db,
        `UPDATE documents SET state = ?, state_vector = ?, seq = ?, byte_size = ?, updated_at = ?
           WHERE id = ?`,
      ).run(merged.state, merged.stateVector, seq, merged.state.length, input.now, input.doc.id);
      if (merged.integrated) announce(db, input.doc.id, seq);
    }
    if (canEdit(role) && input.doc.kind === "page")
      storeDerived(db, input.doc.id, input.derived, input.now);
    cache.keep(input.doc.id, merged.doc);
    return {
      ok: true,
      role,
      seq,
      stateVector: merged.stateVector,
      diff: input.clientStateVector ? diffFor(merged.doc, input.clientStateVector) : EMPTY_UPDATE,
      integrated: merged.integrated,
      doc: merged.doc,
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

/** One page of the change feed. */
export interface ChangePage {
  docs: { id: string; seq: number }[];
  cursor: string;
  hasMore: boolean;
}

/**
 * Documents whose state changed for this user after the cursor, in feed order. Only live
 * documents the user may still sync are listed: one refused entry would stall the client's
 * cursor for good.
 */
export function changesSince(db: Db, userId: string, since: number, limit: number): ChangePage {
  const rows = statement<
    [{ userId: string; since: number; limit: number }],
    { id: string; seq: number; position: number }
  >(
    db,
    `SELECT f.doc_id AS id, d.seq AS seq, f.position AS position
         FROM change_feed f JOIN documents d ON d.id = f.doc_id
        WHERE f.user_id = @userId AND f.position > @since
          AND (d.owner_id = @userId OR EXISTS (
            SELECT 1 FROM document_members m WHERE m.doc_id = d.id AND m.user_id = @userId))
        ORDER BY f.position
        LIMIT @limit`,
  ).all({ userId, since, limit: limit + 1 });
  const page = rows.slice(0, limit);
  const last = page.at(-1);
  return {
    docs: page.map(({ id, seq }) => ({ id, seq })),
    cursor: String(last ? last.position : since),
    hasMore: rows.length > limit,
  };
}

/**
 * Gives a user a role on a document and re-announces it in that user's feed with a fresh
 * position, since the document's own seq may lie behind the user's cursor.
 */
export function grantAccess(
  db: Db,
  id: DocId,
  userId: string,
  role: Exclude<Role, "owner">,
  now: number,
): void {
  db.transaction(() => {
    statement(
      db,
      `INSERT INTO document_members (doc_id, user_id, role, granted_at) VALUES (?, ?, ?, ?)
         ON CONFLICT (doc_id, user_id) DO UPDATE SET role = excluded.role`,
    ).run(id, userId, role, now);
    statement(
      db,
      `INSERT INTO change_feed (user_id, doc_id, position) VALUES (?, ?, ?)
         ON CONFLICT (user_id, doc_id) DO UPDATE SET position = excluded.position`,
    ).run(userId, id, nextPosition(db));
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
