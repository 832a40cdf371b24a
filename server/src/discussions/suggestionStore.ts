import crypto from "node:crypto";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** A stored suggestion. */
export interface SuggestionRow {
  id: string;
  page_id: string;
  author_id: string;
  kind: string;
  anchor: string;
  quote: string;
  text: string;
  status: string;
  decided_by: string | null;
  decided_at: number | null;
  created_at: number;
}

/** What a suggestion proposes, as validated from a client's draft. */
export interface SuggestionDraft {
  kind: "insert" | "delete" | "replace";
  anchor: string;
  quote: string;
  text: string;
}

/** A suggestion as clients read it. */
export interface SuggestionView {
  id: string;
  pageId: string;
  authorId: string;
  kind: string;
  anchor: unknown;
  quote: string;
  text: string;
  status: string;
  decidedBy: string | null;
  decidedAt: string | null;
  createdAt: string;
}

const iso = (ms: number | null) => (ms === null ? null : new Date(ms).toISOString());

function view(row: SuggestionRow): SuggestionView {
  let anchor: unknown = null;
  try {
    anchor = JSON.parse(row.anchor) as unknown;
  } catch {
    // A stored anchor is always JSON; an unreadable one simply anchors nothing.
  }
  return {
    id: row.id,
    pageId: row.page_id,
    authorId: row.author_id,
    kind: row.kind,
    anchor,
    quote: row.quote,
    text: row.text,
    status: row.status,
    decidedBy: row.decided_by,
    decidedAt: iso(row.decided_at),
    createdAt: iso(row.created_at)!,
  };
}

/** A suggestion by id, or null. */
export function findSuggestion(db: Db, id: string): SuggestionRow | null {
  return (
    statement<[string], SuggestionRow>(db, "SELECT * FROM suggestions WHERE id = ?").get(id) ?? null
  );
}

const viewById = (db: Db, id: string) => view(findSuggestion(db, id)!);

/** Every suggestion of a page, oldest first. */
export function pageSuggestions(db: Db, pageId: string): SuggestionView[] {
  return statement<[string], SuggestionRow>(
    db,
    "SELECT * FROM suggestions WHERE page_id = ? ORDER BY seq",
  )
    .all(pageId)
    .map(view);
}

/** Stores a new open suggestion. */
export function createSuggestion(
  db: Db,
  pageId: string,
  authorId: string,
  draft: SuggestionDraft,
  now: number,
): SuggestionView {
  const id = crypto.randomUUID();
  statement(
    db,
    `INSERT INTO suggestions (id, page_id, author_id, kind, anchor, quote, text, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(id, pageId, authorId, draft.kind, draft.anchor, draft.quote, draft.text, now);
  return viewById(db, id);
}

/** Replaces what an open suggestion proposes. */
export function updateSuggestion(db: Db, id: string, draft: SuggestionDraft): SuggestionView {
  statement(
    db,
    "UPDATE suggestions SET kind = ?, anchor = ?, quote = ?, text = ? WHERE id = ?",
  ).run(draft.kind, draft.anchor, draft.quote, draft.text, id);
  return viewById(db, id);
}

/**
 * Accepts or rejects a suggestion that is still open; null when it was decided meanwhile, so two
 * deciders racing each other cannot both win.
 */
export function decideSuggestion(
  db: Db,
  id: string,
  status: "accepted" | "rejected",
  by: string,
  now: number,
): SuggestionView | null {
  const changed = statement(
    db,
    `UPDATE suggestions SET status = ?, decided_by = ?, decided_at = ?
      WHERE id = ? AND status = 'open'`,
  ).run(status, by, now, id).changes;
  return changed === 1 ? viewById(db, id) : null;
}

/** Deletes a suggestion with its thread. */
export function deleteSuggestion(db: Db, id: string): void {
  db.transaction(() => {
    statement(db, "DELETE FROM discussion_threads WHERE suggestion_id = ?").run(id);
    statement(db, "DELETE FROM suggestions WHERE id = ?").run(id);
  })();
}

/** The id of a suggestion's thread, made (without comments) the first time it is asked for. */
export function suggestionThreadId(db: Db, suggestion: SuggestionRow, now: number): string {
  return db.transaction(() => {
    const existing = statement<[string], { id: string }>(
      db,
      "SELECT id FROM discussion_threads WHERE suggestion_id = ? ORDER BY seq LIMIT 1",
    ).get(suggestion.id);
    if (existing) return existing.id;
    const id = crypto.randomUUID();
    statement(
      db,
      `INSERT INTO discussion_threads (id, page_id, author_id, anchor, quote, suggestion_id, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    ).run(
      id,
      suggestion.page_id,
      suggestion.author_id,
      suggestion.anchor,
      suggestion.quote,
      suggestion.id,
      now,
    );
    return id;
  })();
}
