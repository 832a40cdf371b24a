import * as Y from "yjs";
import { asStoredMap, pagesMap } from "../../../web/workspace/document.js";
import { readPage, type PageEntry } from "../../../web/workspace/pages.js";
import type { Db } from "../db/database.js";
import type { DocId } from "../sync/docIds.js";
import { currentState } from "./serverUpdate.js";

/** The owner's workspace document as it stands, or null when it is not stored. */
export function loadWorkspace(db: Db, ownerId: string, now: number): Y.Doc | null {
  const id = `ws:${ownerId}` as DocId;
  const found = currentState(db, { kind: "workspace", id, ownerId }, now);
  if (!found) return null;
  const doc = new Y.Doc();
  Y.applyUpdate(doc, found.state);
  return doc;
}

/** A page's entry in its owner's workspace (title, locked, trashed), or null. */
export function ownerPageEntry(
  db: Db,
  ownerId: string,
  pageId: string,
  now: number,
): PageEntry | null {
  const ws = loadWorkspace(db, ownerId, now);
  if (!ws) return null;
  try {
    const page = asStoredMap(pagesMap(ws).get(pageId));
    return page ? readPage(pageId, page) : null;
  } finally {
    ws.destroy();
  }
}
