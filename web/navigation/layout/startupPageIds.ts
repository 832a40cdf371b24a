import { activeTab, focusedPageId, orderedPanes } from "./queries";
import { restoreLayout } from "./storedLayout";
import { tabPage } from "./tabs";

const PAGE_ADDRESS = /^\/p\/([0-9a-f-]{36})$/i;

/**
 * The pages to load first at start, without repeats: the address's page (or the start page on the
 * root), then the stored layout's focused page and each pane's active page.
 */
export function startupPageIds(
  address: string | null,
  startPageId: string | null,
  storedLayout: string | null,
  limit = 3,
): string[] {
  const ids: string[] = [];
  const add = (id: string | null) => {
    if (id && !ids.includes(id) && ids.length < limit) ids.push(id);
  };
  const addressPage = address ? (PAGE_ADDRESS.exec(address)?.[1]?.toLowerCase() ?? null) : null;
  add(addressPage);
  if (!addressPage && (!address || address === "/")) add(startPageId);
  const layout = restoreLayout(
    storedLayout,
    () => true,
    () => "startup",
  );
  if (!layout) return ids;
  if (!addressPage && !startPageId) add(focusedPageId(layout));
  for (const pane of orderedPanes(layout)) add(tabPage(activeTab(pane)));
  return ids;
}
