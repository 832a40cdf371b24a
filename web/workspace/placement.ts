import type * as Y from "yjs";
import { asStoredMap, pagesMap } from "./document";
import { DEFAULT_SECTION_ID } from "./sections";
import { keyBetween, keysBetween } from "./sortKeys";
import { sectionIn, slotSiblings, type TreeView } from "./treeView";

/** Where a page goes: under a parent (null for the top level), at an index, and at the top level in a section. */
export interface Placement {
  parentId: string | null;
  index: number;
  sectionId?: string;
}

/**
 * Writes the page's parent, section and sort key for the placement; must run inside the caller's
 * transaction. When the neighbours' keys leave no room (equal or malformed keys from another
 * device), the whole slot gets fresh keys in its displayed order.
 */
export function placePage(ws: Y.Doc, view: TreeView, pageId: string, placement: Placement): void {
  const pages = pagesMap(ws);
  const page = asStoredMap(pages.get(pageId));
  if (!page) return;
  const { parentId } = placement;
  const sectionId = parentId === null ? (placement.sectionId ?? sectionIn(view, pageId)) : null;
  const siblings = slotSiblings(view, parentId, sectionId ?? DEFAULT_SECTION_ID, pageId);
  const index = Math.min(Math.max(0, Math.trunc(placement.index)), siblings.length);
  const key = keyBetween(siblings[index - 1]?.sortKey ?? null, siblings[index]?.sortKey ?? null);

  if (page.get("parentId") !== parentId) page.set("parentId", parentId);
  if (sectionId !== null && sectionId !== DEFAULT_SECTION_ID) {
    if (page.get("sectionId") !== sectionId) page.set("sectionId", sectionId);
  } else if (page.has("sectionId")) {
    page.delete("sectionId");
  }
  if (key !== null) {
    page.set("sortKey", key);
    return;
  }
  const ordered = siblings.map((sibling) => sibling.id);
  ordered.splice(index, 0, pageId);
  const keys = keysBetween(null, null, ordered.length) ?? [];
  ordered.forEach((id, i) => {
    const map = asStoredMap(pages.get(id));
    if (map && map.get("sortKey") !== keys[i]) map.set("sortKey", keys[i]);
  });
}
