/** The pages a page document links to, read from its shared form (also on the server). */
import * as Y from "yjs";
import { pageRoot } from "../../editor/page-doc/docShape";

/** Links read from one page; a page linking more is cut off rather than costing every reader. */
export const MAX_PAGE_LINKS = 1000;

const PAGE_LINK =
  /^(?:https?:\/\/[^/?#\s]+)?\/p\/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\/?(?:[?#].*)?$/i;
const LINK_TYPES = new Set(["link", "autolink"]);

/** The page id a link points to, in lower case, or null when it is not a page link. */
export function pageIdFromHref(href: string): string | null {
  const match = PAGE_LINK.exec(href.trim());
  return match?.[1]?.toLowerCase() ?? null;
}

/** The ids of the pages the document links to, never its own, at most `MAX_PAGE_LINKS`. */
export function pageDocLinks(doc: Y.Doc, selfId: string): string[] {
  const self = selfId.toLowerCase();
  const found = new Set<string>();
  const pending: Y.XmlText[] = [pageRoot(doc)];
  while (pending.length > 0 && found.size < MAX_PAGE_LINKS) {
    const element = pending.pop() as Y.XmlText;
    for (const op of element.toDelta() as { insert: unknown }[]) {
      if (!(op.insert instanceof Y.XmlText)) continue;
      const child = op.insert;
      if (LINK_TYPES.has(String(child.getAttribute("__type")))) {
        const url: unknown = child.getAttribute("__url");
        const id = typeof url === "string" ? pageIdFromHref(url) : null;
        if (id && id !== self) found.add(id);
        if (found.size >= MAX_PAGE_LINKS) break;
      }
      pending.push(child);
    }
  }
  return [...found];
}
