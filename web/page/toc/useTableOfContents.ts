import { useCallback } from "react";
import { useWorkspace } from "../../workspace/workspaceContext";

/**
 * The page's "Table of contents" setting and its switch, for the page menu: the contents show
 * beside the text of a page that has it on.
 */
export function useTableOfContents(pageId: string): { on: boolean; toggle: () => void } {
  const { pages, setPageSettings } = useWorkspace();
  const on = pages.find((page) => page.id === pageId)?.toc ?? false;
  const toggle = useCallback(
    () => setPageSettings(pageId, { toc: !on }),
    [setPageSettings, pageId, on],
  );
  return { on, toggle };
}
