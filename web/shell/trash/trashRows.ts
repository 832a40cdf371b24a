import type { PageEntry } from "../../workspace/pages";
import { ancestors, descendantIds, trashPages } from "../../workspace/tree";

/** One row of the Trash screen. */
export interface TrashRow {
  page: PageEntry;
  path: string;
  subPages: number;
}

const titleOf = (page: PageEntry | undefined) => page?.title.trim() || "Untitled";

/** The pages put in the trash themselves, each with its ancestors' titles and its number of sub-pages. */
export function trashRows(pages: readonly PageEntry[]): TrashRow[] {
  const byId = new Map(pages.map((page) => [page.id, page]));
  return trashPages(pages).map((page) => ({
    page,
    path: ancestors(pages, page.id)
      .map((id) => titleOf(byId.get(id)))
      .join(" / "),
    subPages: descendantIds(pages, page.id).size - 1,
  }));
}
