import { asStoredMap, pagesMap } from "../../../web/workspace/document.js";
import { readPage, readPages, type PageEntry } from "../../../web/workspace/pages.js";
import type { Db } from "../db/database.js";
import { workspaceDocument } from "../sync/documentStore.js";

/** A page's entry in its owner's workspace (title, locked, trashed), or null. */
export function ownerPageEntry(db: Db, ownerId: string, pageId: string): PageEntry | null {
  const ws = workspaceDocument(db, ownerId);
  const page = ws ? asStoredMap(pagesMap(ws).get(pageId)) : null;
  return page ? readPage(pageId, page) : null;
}

/** The ids of the owner's pages that sit in the trash. */
export function trashedPageIds(db: Db, ownerId: string): string[] {
  const ws = workspaceDocument(db, ownerId);
  return ws ? readPages(ws).flatMap((page) => (page.deletedAt !== null ? [page.id] : [])) : [];
}
