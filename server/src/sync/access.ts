import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { accessCache, type AccessDecision } from "./accessCache.js";
import type { ParsedDocId } from "./docIds.js";
import type { Role } from "./roles.js";

/** A refused document operation, with the status and message the client shows. */
export interface Refusal {
  ok: false;
  status: 403 | 404 | 410;
  message: string;
}

/** Refusal texts the client shows as the sync error. */
export const DELETED_MESSAGE = "This page was deleted.";
export const NO_ACCESS_MESSAGE = "This page was not found, or you have no access to it.";
export const READ_ONLY_MESSAGE = "You can view this page but not change it.";

/** True once a document id was purged; it never comes back. */
export function isTombstoned(db: Db, id: string): boolean {
  return statement(db, "SELECT 1 FROM tombstones WHERE id = ?").get(id) !== undefined;
}

/** The role a member was given on a document, or null. */
export function memberRole(db: Db, id: string, userId: string): Role | null {
  const row = statement<[string, string], { role: Role }>(
    db,
    "SELECT role FROM document_members WHERE doc_id = ? AND user_id = ?",
  ).get(id, userId);
  return row?.role ?? null;
}

/** The caller's access, or why it is refused; `exists` is false for a page nobody has yet. */
export type Access = { ok: true; role: Role; exists: boolean } | Refusal;

function decide(db: Db, id: string, userId: string): AccessDecision | null {
  if (isTombstoned(db, id)) return { ok: false, status: 410, message: DELETED_MESSAGE };
  const row = statement<[string], { owner_id: string }>(
    db,
    "SELECT owner_id FROM documents WHERE id = ?",
  ).get(id);
  if (!row) return null;
  if (row.owner_id === userId) return { ok: true, role: "owner" };
  const role = memberRole(db, id, userId);
  return role ? { ok: true, role } : { ok: false, status: 404, message: NO_ACCESS_MESSAGE };
}

/**
 * The caller's role on a document, or why it is refused. A page nobody has yet is the caller's
 * to create; a workspace document only ever belongs to its own user; a deleted id never returns.
 * Decisions about stored documents are cached until their rights change; the page's state is
 * never read for them.
 */
export function resolveAccess(db: Db, doc: ParsedDocId, userId: string): Access {
  if (doc.kind === "workspace" && doc.ownerId !== userId) {
    return { ok: false, status: 403, message: "This workspace belongs to another account." };
  }
  const cache = accessCache(db);
  let decision = cache.get(doc.id, userId);
  if (!decision) {
    const decided = decide(db, doc.id, userId);
    if (!decided) return { ok: true, role: "owner", exists: false };
    cache.set(doc.id, userId, decided);
    decision = decided;
  }
  return decision.ok ? { ...decision, exists: true } : decision;
}
