import { useCallback } from "react";
import { navigate } from "../../routes/location";

/** How a page is opened. */
export interface OpenPageOptions {
  replace?: boolean;
}

/** A function that opens a page; until the tabs exist it moves the single view to the page's address. */
export function useNavigateToPage(): (pageId: string, options?: OpenPageOptions) => void {
  return useCallback(
    (pageId, options = {}) => navigate(`/p/${encodeURIComponent(pageId)}`, options),
    [],
  );
}
