import type * as Y from "yjs";
import { normalizeSearchText } from "../../../web/search/searchText.js";
import { pagesMap, asStoredMap } from "../../../web/workspace/document.js";
import { readPage, readPages, type PageEntry } from "../../../web/workspace/pages.js";
import { trashedIds } from "../../../web/workspace/tree.js";
import { announceVectors } from "../embeddings/embeddingStore.js";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

const FILLED_KEY = "page_search_filled";

interface SearchRow {
  id: number;
  page_id: string;
  owner_id: string;
  title: string;
  icon: string | null;
  trashed: number;
}

interface Shown {
  title: string;
  icon: string | null;
  trashed: boolean;
}

/** Finds an owner's workspace document as the server holds it now, or null. */
export type WorkspaceLookup = (ownerId: string) => Y.Doc | null;

// The trash hides a page together with everything under it, so one page's answer needs its
// ancestors; only the pages on that chain are read.
function shownIn(ws: Y.Doc | null, pageId: string): Shown {
  if (!ws) return { title: "", icon: null, trashed: false };
  const map = pagesMap(ws);
  const read = (id: string): PageEntry | null => {
    const stored = asStoredMap(map.get(id));
    return stored ? readPage(id, stored) : null;
  };
  const page = read(pageId);
  if (!page) return { title: "", icon: null, trashed: false };
  const seen = new Set<string>();
  let trashed = false;
  for (
    let at: PageEntry | null = page;
    at && !seen.has(at.id);
    at = at.parentId ? read(at.parentId) : null
  ) {
    seen.add(at.id);
    if (at.deletedAt !== null) {
      trashed = true;
      break;
    }
  }
  return { title: page.title, icon: page.icon, trashed };
}

function storedText(db: Db, pageId: string): string {
  return (
    statement<[string], { plain_text: string }>(
      db,
      "SELECT plain_text FROM derived_texts WHERE doc_id = ?",
    ).get(pageId)?.plain_text ?? ""
  );
}

function writeIndex(db: Db, rowId: number, title: string, text: string): void {
  statement(db, "INSERT OR REPLACE INTO page_search (rowid, title, text) VALUES (?, ?, ?)").run(
    rowId,
    normalizeSearchText(title),
    normalizeSearchText(text),
  );
}

function rowOf(db: Db, pageId: string): SearchRow | undefined {
  return statement<[string], SearchRow>(
    db,
    "SELECT id, page_id, owner_id, title, icon, trashed FROM page_search_pages WHERE page_id = ?",
  ).get(pageId);
}

/**
 * Brings a page's search row up to date after its document or text was stored; `text` is the
 * new plain text, or undefined to keep the stored one. Runs inside the caller's transaction.
 */
export function indexPage(
  db: Db,
  pageId: string,
  ownerId: string,
  text: string | undefined,
  workspaceOf: WorkspaceLookup,
): void {
  let row = rowOf(db, pageId);
  if (!row) {
    const shown = shownIn(workspaceOf(ownerId), pageId);
    const id = statement<[string, string, string, string | null, number], { id: number }>(
      db,
      `INSERT INTO page_search_pages (page_id, owner_id, title, icon, trashed)
         VALUES (?, ?, ?, ?, ?) RETURNING id`,
    ).get(pageId, ownerId, shown.title, shown.icon, shown.trashed ? 1 : 0)!.id;
    row = {
      id,
      page_id: pageId,
      owner_id: ownerId,
      title: shown.title,
      icon: shown.icon,
      trashed: shown.trashed ? 1 : 0,
    };
    writeIndex(db, id, row.title, text ?? storedText(db, pageId));
    return;
  }
  if (text !== undefined) writeIndex(db, row.id, row.title, text);
}

/** Which pages one workspace update touched, and whether it could move pages in or out of the trash. */
export interface WorkspaceChange {
  ids: Set<string>;
  structural: boolean;
}

const TREE_KEYS = ["parentId", "deletedAt"];

/** Notes the pages an update changes while it is merged; the answer stops watching. */
export function watchWorkspacePages(ws: Y.Doc): () => WorkspaceChange {
  const change: WorkspaceChange = { ids: new Set(), structural: false };
  const pages = pagesMap(ws);
  const observer = (events: Y.YEvent<Y.AbstractType<unknown>>[]) => {
    for (const event of events as Y.YMapEvent<unknown>[]) {
      if (event.target === pages) {
        change.structural = true;
        for (const key of event.keysChanged) change.ids.add(key);
        continue;
      }
      const id = event.path[0];
      if (typeof id === "string") change.ids.add(id);
      if (TREE_KEYS.some((key) => event.keysChanged.has(key))) change.structural = true;
    }
  };
  pages.observeDeep(observer);
  let watching = true;
  return () => {
    if (watching) pages.unobserveDeep(observer);
    watching = false;
    return change;
  };
}

// An update that only renames or touches pages changes their rows alone; one that adds, removes,
// moves or trashes pages can change the trash state of whole subtrees, so every row is checked.
function indexChangedPages(db: Db, ownerId: string, ws: Y.Doc, ids: ReadonlySet<string>): void {
  const map = pagesMap(ws);
  const update = statement(db, "UPDATE page_search_pages SET title = ?, icon = ? WHERE id = ?");
  for (const id of ids) {
    const row = rowOf(db, id);
    const stored = asStoredMap(map.get(id));
    if (!row || !stored || row.owner_id !== ownerId) continue;
    const page = readPage(id, stored);
    if (page.title === row.title && page.icon === row.icon) continue;
    update.run(page.title, page.icon, row.id);
    if (page.title !== row.title) writeIndex(db, row.id, page.title, storedText(db, id));
  }
}

/**
 * Follows the owner's workspace: titles, icons and the trash of the indexed pages, only those the
 * change touched when it is known and moved nothing.
 */
export function indexWorkspace(db: Db, ownerId: string, ws: Y.Doc, change?: WorkspaceChange): void {
  if (change && !change.structural) {
    indexChangedPages(db, ownerId, ws, change.ids);
    return;
  }
  const rows = statement<[string], SearchRow>(
    db,
    "SELECT id, page_id, owner_id, title, icon, trashed FROM page_search_pages WHERE owner_id = ?",
  ).all(ownerId);
  if (rows.length === 0) return;
  const pages = readPages(ws);
  const byId = new Map(pages.map((page) => [page.id, page]));
  const trashed = trashedIds(pages);
  const update = statement(
    db,
    "UPDATE page_search_pages SET title = ?, icon = ?, trashed = ? WHERE id = ?",
  );
  for (const row of rows) {
    const page = byId.get(row.page_id);
    if (!page) continue;
    const isTrashed = trashed.has(page.id) ? 1 : 0;
    if (page.title === row.title && page.icon === row.icon && isTrashed === row.trashed) continue;
    update.run(page.title, page.icon, isTrashed, row.id);
    // Devices drop a trashed page's vectors and take them back when it is restored.
    if (isTrashed !== row.trashed) announceVectors(db, row.page_id);
    if (page.title !== row.title) writeIndex(db, row.id, page.title, storedText(db, row.page_id));
  }
}

/** Drops a page from search (purge). */
export function unindexPage(db: Db, pageId: string): void {
  const row = rowOf(db, pageId);
  if (!row) return;
  statement(db, "DELETE FROM page_search WHERE rowid = ?").run(row.id);
  statement(db, "DELETE FROM page_search_pages WHERE id = ?").run(row.id);
}

/** Drops every page of an account from search (account deletion). */
export function unindexOwner(db: Db, ownerId: string): void {
  const rows = statement<[string], { id: number }>(
    db,
    "SELECT id FROM page_search_pages WHERE owner_id = ?",
  ).all(ownerId);
  for (const { id } of rows) statement(db, "DELETE FROM page_search WHERE rowid = ?").run(id);
  statement(db, "DELETE FROM page_search_pages WHERE owner_id = ?").run(ownerId);
}

/** Fills search from the stored documents, once, on the first start after the table appeared. */
export function fillPageSearchOnce(db: Db, workspaceOf: WorkspaceLookup): void {
  db.transaction(() => {
    const filled = statement<[string], { value: string }>(
      db,
      "SELECT value FROM server_meta WHERE key = ?",
    ).get(FILLED_KEY);
    if (filled) return;
    const owners = statement<[], { owner_id: string }>(
      db,
      "SELECT DISTINCT owner_id FROM documents WHERE id NOT LIKE 'ws:%'",
    ).all();
    const pagesOf = statement<[string], { id: string }>(
      db,
      "SELECT id FROM documents WHERE owner_id = ? AND id NOT LIKE 'ws:%'",
    );
    for (const { owner_id: ownerId } of owners) {
      for (const { id } of pagesOf.all(ownerId)) indexPage(db, id, ownerId, undefined, workspaceOf);
    }
    statement(db, "INSERT INTO server_meta (key, value) VALUES (?, '1')").run(FILLED_KEY);
  })();
}
