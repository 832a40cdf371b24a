import { buildSnippet } from "../../../web/search/snippet.js";
import {
  parseSearchQuery,
  positiveWords,
  type ParsedQuery,
  type QueryTerm,
} from "../../../web/search/searchText.js";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** Characters of a query that are read. */
export const SEARCH_QUERY_CHARS = 500;
/** Most results one search answers. */
export const SEARCH_LIMIT_MAX = 50;
/** Longest snippet, in characters of page text. */
export const SNIPPET_CHARS = 200;
/** Words shorter than this match only whole words, as on the device. */
const PREFIX_MIN_CHARS = 2;

/** One page found by the server's search. */
export interface PageSearchResult {
  id: string;
  title: string;
  icon: string | null;
  snippet: string;
}

// Every word reaches the full-text engine as a quoted string with its quotes doubled, so no
// query text can ever be read as the engine's own syntax (NEAR, *, ^, column filters, quotes).
function quoted(word: string): string {
  return `"${word.replace(/"/g, '""')}"`;
}

function termExpression(term: QueryTerm): string {
  if (term.phrase) return quoted(term.normalized.join(" "));
  const words = term.normalized.map(
    (word) => quoted(word) + (word.length >= PREFIX_MIN_CHARS ? "*" : ""),
  );
  return words.length === 1 ? (words[0] as string) : `(${words.join(" AND ")})`;
}

/** The engine's match expression for a parsed query, or null when it asks for nothing. */
export function matchExpression(parsed: ParsedQuery): string | null {
  if (parsed.groups.length === 0) return null;
  let expression = parsed.groups
    .map((group) => `(${group.map(termExpression).join(" OR ")})`)
    .join(" AND ");
  for (const term of parsed.excluded)
    expression = `(${expression}) NOT ${quoted(term.normalized.join(" "))}`;
  return expression;
}

/** Reads `limit` as the route allows it: a whole number from 1 to 50, 50 when absent or unreadable. */
export function clampLimit(raw: unknown): number {
  const value = typeof raw === "string" && /^-?\d{1,9}$/.test(raw) ? Number(raw) : NaN;
  if (!Number.isFinite(value)) return SEARCH_LIMIT_MAX;
  return Math.min(SEARCH_LIMIT_MAX, Math.max(1, value));
}

function cutSnippet(snippet: string): string {
  let shown = 0;
  let out = "";
  for (const piece of snippet.split(/(<\/?b>)/)) {
    if (piece === "<b>" || piece === "</b>") {
      out += piece;
      continue;
    }
    if (shown + piece.length > SNIPPET_CHARS) {
      out += piece.slice(0, SNIPPET_CHARS - shown) + "…";
      if ((out.match(/<b>/g)?.length ?? 0) > (out.match(/<\/b>/g)?.length ?? 0)) out += "</b>";
      return out;
    }
    shown += piece.length;
    out += piece;
  }
  return out;
}

function snippetFor(text: string, words: readonly string[]): string {
  if (!text) return "";
  const snippet = buildSnippet(text, (token) =>
    words.some(
      (word) => token === word || (word.length >= PREFIX_MIN_CHARS && token.startsWith(word)),
    ),
  );
  return snippet ? cutSnippet(snippet) : "";
}

interface Row {
  page_id: string;
  title: string;
  icon: string | null;
  plain_text: string | null;
}

/**
 * The pages the user may read (owned, or shared with them as a member) that match the query:
 * never purged, never in the owner's trash; title matches first, then by relevance.
 */
export function searchPages(db: Db, userId: string, q: string, limit: number): PageSearchResult[] {
  const parsed = parseSearchQuery(q.trim().slice(0, SEARCH_QUERY_CHARS));
  const match = matchExpression(parsed);
  if (!match) return [];
  const rows = statement<{ match: string; title: string; user: string; limit: number }, Row>(
    db,
    `WITH hits AS (
       SELECT rowid AS id, bm25(page_search, 10.0, 1.0) AS rank
         FROM page_search WHERE page_search MATCH @match
     ),
     title_hits AS (SELECT rowid AS id FROM page_search WHERE page_search MATCH @title)
     SELECT p.page_id, p.title, p.icon, d.plain_text
       FROM hits
       JOIN page_search_pages p ON p.id = hits.id
       JOIN documents doc ON doc.id = p.page_id
       LEFT JOIN derived_texts d ON d.doc_id = p.page_id
      WHERE p.trashed = 0
        AND (p.owner_id = @user OR EXISTS (
              SELECT 1 FROM document_members m WHERE m.doc_id = p.page_id AND m.user_id = @user))
      ORDER BY hits.id IN (SELECT id FROM title_hits) DESC, hits.rank
      LIMIT @limit`,
  ).all({ match, title: `title : (${match})`, user: userId, limit });
  const words = positiveWords(parsed);
  return rows.map((row) => ({
    id: row.page_id,
    title: row.title,
    icon: row.icon,
    snippet: snippetFor(row.plain_text ?? "", words),
  }));
}
