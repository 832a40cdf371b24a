import type * as Y from "yjs";
import { asStoredMap, pagesMap, type StoredMap } from "./document";

/** The page's map, or an error "Unknown page <id>" when the workspace has no such page. */
export function requirePage(ws: Y.Doc, pageId: string): StoredMap {
  const page = asStoredMap(pagesMap(ws).get(pageId));
  if (!page) throw new Error(`Unknown page ${pageId}`);
  return page;
}

/** The page's map, or null. */
export function findPage(ws: Y.Doc, pageId: string): StoredMap | null {
  return asStoredMap(pagesMap(ws).get(pageId));
}

/** The current time as stored in the workspace document. */
export function nowIso(): string {
  return new Date().toISOString();
}
