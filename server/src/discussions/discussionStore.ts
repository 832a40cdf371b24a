import crypto from "node:crypto";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

interface ThreadRow {
  id: string;
  page_id: string;
  author_id: string;
  anchor: string | null;
  quote: string;
  suggestion_id: string | null;
  resolved_at: number | null;
  resolved_by: string | null;
  created_at: number;
}

interface CommentRow {
  id: string;
  thread_id: string;
  author_id: string;
  body: string;
  created_at: number;
  edited_at: number | null;
}

/** A comment as clients read it. */
export interface CommentView {
  id: string;
  authorId: string;
  body: string;
  createdAt: string;
  editedAt: string | null;
}

/** A thread as clients read it, comments oldest first. */
export interface ThreadView {
  id: string;
  pageId: string;
  authorId: string;
  anchor: unknown;
  quote: string;
  suggestionId: string | null;
  resolvedAt: string | null;
  resolvedBy: string | null;
  createdAt: string;
  comments: CommentView[];
}

/** A person as discussions show them. */
export interface PersonView {
  id: string;
  name: string;
  handle: string | null;
  image: string | null;
}

const iso = (ms: number | null) => (ms === null ? null : new Date(ms).toISOString());

function parseAnchor(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function commentView(row: CommentRow): CommentView {
  return {
    id: row.id,
    authorId: row.author_id,
    body: row.body,
    createdAt: iso(row.created_at)!,
    editedAt: iso(row.edited_at),
  };
}

function threadView(row: ThreadRow, comments: CommentRow[]): ThreadView {
  return {
    id: row.id,
    pageId: row.page_id,
    authorId: row.author_id,
    anchor: parseAnchor(row.anchor),
    quote: row.quote,
    suggestionId: row.suggestion_id,
    resolvedAt: iso(row.resolved_at),
    resolvedBy: row.resolved_by,
    createdAt: iso(row.created_at)!,
    comments: comments.map(commentView),
  };
}

/** Every thread of a page with its comments, oldest first. */
export function pageThreads(db: Db, pageId: string): ThreadView[] {
  const threads = statement<[string], ThreadRow>(
    db,
    "SELECT * FROM discussion_threads WHERE page_id = ? ORDER BY seq",
  ).all(pageId);
  const comments = statement<[string], CommentRow>(
    db,
    `SELECT c.* FROM discussion_comments c JOIN discussion_threads t ON t.id = c.thread_id
      WHERE t.page_id = ? ORDER BY c.seq`,
  ).all(pageId);
  const byThread = new Map<string, CommentRow[]>();
  for (const comment of comments) {
    const list = byThread.get(comment.thread_id) ?? [];
    list.push(comment);
    byThread.set(comment.thread_id, list);
  }
  return threads.map((row) => threadView(row, byThread.get(row.id) ?? []));
}

/** The people named by id, as far as they still exist. */
export function peopleById(db: Db, ids: Iterable<string>): Record<string, PersonView> {
  const read = statement<[string], PersonView>(
    db,
    `SELECT id, name, handle, image FROM "user" WHERE id = ?`,
  );
  const people: Record<string, PersonView> = {};
  for (const id of new Set(ids)) {
    const row = read.get(id);
    if (row) people[id] = row;
  }
  return people;
}

/** A thread's page and author, or null. */
export function findThread(db: Db, id: string): ThreadRow | null {
  return (
    statement<[string], ThreadRow>(db, "SELECT * FROM discussion_threads WHERE id = ?").get(id) ??
    null
  );
}

/** A comment with its thread's page, or null. */
export function findComment(
  db: Db,
  id: string,
): (CommentRow & { page_id: string; first: boolean }) | null {
  const row = statement<[string], CommentRow & { page_id: string; first_id: string }>(
    db,
    `SELECT c.*, t.page_id,
        (SELECT f.id FROM discussion_comments f WHERE f.thread_id = c.thread_id ORDER BY f.seq LIMIT 1)
          AS first_id
       FROM discussion_comments c JOIN discussion_threads t ON t.id = c.thread_id WHERE c.id = ?`,
  ).get(id);
  return row ? { ...row, first: row.first_id === row.id } : null;
}

function threadById(db: Db, id: string): ThreadView {
  const row = findThread(db, id)!;
  const comments = statement<[string], CommentRow>(
    db,
    "SELECT * FROM discussion_comments WHERE thread_id = ? ORDER BY seq",
  ).all(id);
  return threadView(row, comments);
}

function insertComment(db: Db, threadId: string, authorId: string, body: string, now: number) {
  const id = crypto.randomUUID();
  statement(
    db,
    `INSERT INTO discussion_comments (id, thread_id, author_id, body, created_at)
     VALUES (?, ?, ?, ?, ?)`,
  ).run(id, threadId, authorId, body, now);
  return id;
}

/** Starts a thread with its first comment. */
export function createThread(
  db: Db,
  input: { pageId: string; authorId: string; anchor: string | null; quote: string; body: string },
  now: number,
): ThreadView {
  const id = crypto.randomUUID();
  db.transaction(() => {
    statement(
      db,
      `INSERT INTO discussion_threads (id, page_id, author_id, anchor, quote, created_at)
       VALUES (?, ?, ?, ?, ?, ?)`,
    ).run(id, input.pageId, input.authorId, input.anchor, input.quote, now);
    insertComment(db, id, input.authorId, input.body, now);
  })();
  return threadById(db, id);
}

/** Adds a reply to a thread. */
export function addComment(
  db: Db,
  threadId: string,
  authorId: string,
  body: string,
  now: number,
): CommentView {
  const id = insertComment(db, threadId, authorId, body, now);
  return commentView(
    statement<[string], CommentRow>(db, "SELECT * FROM discussion_comments WHERE id = ?").get(id)!,
  );
}

/** Resolves or reopens a thread. */
export function setResolved(
  db: Db,
  threadId: string,
  resolved: boolean,
  by: string,
  now: number,
): ThreadView {
  statement(db, "UPDATE discussion_threads SET resolved_at = ?, resolved_by = ? WHERE id = ?").run(
    resolved ? now : null,
    resolved ? by : null,
    threadId,
  );
  return threadById(db, threadId);
}

/** Deletes a thread and its comments. */
export function deleteThread(db: Db, threadId: string): void {
  statement(db, "DELETE FROM discussion_threads WHERE id = ?").run(threadId);
}

/** Changes a comment's text. */
export function editComment(db: Db, id: string, body: string, now: number): CommentView {
  statement(db, "UPDATE discussion_comments SET body = ?, edited_at = ? WHERE id = ?").run(
    body,
    now,
    id,
  );
  return commentView(
    statement<[string], CommentRow>(db, "SELECT * FROM discussion_comments WHERE id = ?").get(id)!,
  );
}

/** Deletes one reply. */
export function deleteComment(db: Db, id: string): void {
  statement(db, "DELETE FROM discussion_comments WHERE id = ?").run(id);
}
