import * as Y from "yjs";
import { pageDocLinks } from "../../../web/page/backlinks/pageLinks.js";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";

/** A page that links to another, as the backlinks route answers it. */
export interface Backlink {
  id: string;
  title: string;
  icon: string | null;
}

/**
 * Replaces the page's outgoing links with those its document holds now. Only the links that
 * changed are written: most edits leave a page's links as they were.
 */
export function indexPageLinks(db: Db, pageId: string, doc: Y.Doc): void {
  const targets = new Set(pageDocLinks(doc, pageId));
  db.transaction(() => {
    const stored = statement<[string], { target_id: string }>(
      db,
      "SELECT target_id FROM page_links WHERE source_id = ?",
    ).all(pageId);
    const remove = statement(db, "DELETE FROM page_links WHERE source_id = ? AND target_id = ?");
    for (const { target_id: target } of stored) {
      if (!targets.delete(target)) remove.run(pageId, target);
    }
    const insert = statement(db, "INSERT INTO page_links (source_id, target_id) VALUES (?, ?)");
    for (const target of targets) insert.run(pageId, target);
  })();
}

/** Forgets a page's links both ways (purge). */
export function unlinkPage(db: Db, pageId: string): void {
  statement(db, "DELETE FROM page_links WHERE source_id = ? OR target_id = ?").run(pageId, pageId);
}

/**
 * The pages linking to the target that the user may read and that are not in their owner's
 * trash, titled as their owners' workspaces name them. A linker the user cannot read is never
 * named, not even by its title.
 */
export function backlinksOf(db: Db, userId: string, targetId: string): Backlink[] {
  return statement<
    { target: string; user: string },
    { id: string; title: string; icon: string | null }
  >(
    db,
    `SELECT l.source_id AS id, p.title, p.icon
       FROM page_links l
       JOIN page_search_pages p ON p.page_id = l.source_id
      WHERE l.target_id = @target AND p.trashed = 0
        AND (p.owner_id = @user OR EXISTS (
              SELECT 1 FROM document_members m WHERE m.doc_id = l.source_id AND m.user_id = @user))
      ORDER BY l.source_id`,
  ).all({ target: targetId, user: userId });
}
