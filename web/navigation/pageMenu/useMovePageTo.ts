import type { PageEntry } from "../../workspace/pages";

/** Moving a page under a parent it picks; absent until the page picker exists. */
export function useMovePageTo(): ((page: PageEntry) => Promise<void>) | null {
  return null;
}
