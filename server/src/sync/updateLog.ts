import * as Y from "yjs";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { encodeState, loadDocument } from "./crdt.js";

/** Logged updates after which the base state is rewritten. */
const COMPACT_AFTER_UPDATES = 200;
/** Logged bytes after which the base is rewritten, when the base itself is smaller. */
const COMPACT_AFTER_BYTES = 256 * 1024;

interface LogSize {
  state: Uint8Array;
  log_count: number;
  log_bytes: number;
}

function loggedUpdates(db: Db, id: string): Uint8Array[] {
  return statement<[string], { update_bytes: Uint8Array }>(
    db,
    "SELECT update_bytes FROM document_updates WHERE doc_id = ? ORDER BY id",
  )
    .all(id)
    .map((row) => row.update_bytes);
}

/** Loads a stored document: its base state with the logged updates applied in order. */
export function loadStoredDocument(db: Db, id: string, base: Uint8Array): Y.Doc {
  return loadDocument(base, loggedUpdates(db, id));
}

/** The full stored state of a document as one update, or null when there is none. */
export function storedState(db: Db, id: string): Uint8Array | null {
  const row = statement<[string], { state: Uint8Array }>(
    db,
    "SELECT state FROM documents WHERE id = ?",
  ).get(id);
  return row ? Y.mergeUpdates([row.state, ...loggedUpdates(db, id)]) : null;
}

/**
 * Appends an update to a document's log, and folds the log into the base state once it grew
 * past its limits, so a small edit of a large page never rewrites the whole page.
 */
export function appendUpdate(db: Db, id: string, update: Uint8Array, doc: Y.Doc): void {
  statement(db, "INSERT INTO document_updates (doc_id, update_bytes) VALUES (?, ?)").run(
    id,
    update,
  );
  const size = statement<[number, string], LogSize>(
    db,
    `UPDATE documents SET log_count = log_count + 1, log_bytes = log_bytes + ?
       WHERE id = ? RETURNING state, log_count, log_bytes`,
  ).get(update.length, id)!;
  const due =
    size.log_count >= COMPACT_AFTER_UPDATES ||
    (size.log_bytes >= COMPACT_AFTER_BYTES && size.log_bytes >= size.state.length);
  if (!due) return;
  const state = encodeState(doc);
  statement(
    db,
    "UPDATE documents SET state = ?, byte_size = ?, log_count = 0, log_bytes = 0 WHERE id = ?",
  ).run(state, state.length, id);
  statement(db, "DELETE FROM document_updates WHERE doc_id = ?").run(id);
}
