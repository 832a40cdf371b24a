import { $getSelection, $isRangeSelection, type LexicalEditor } from "lexical";
import { PAGE_LINK_RE } from "../inline/pageLinks";

/** The page id of an in-app page link's address, or null for any other address. */
export function pageIdOfHref(href: string | null): string | null {
  return href !== null && PAGE_LINK_RE.test(href) ? href.slice(3).toLowerCase() : null;
}

/** Opens the linked page when a page link is clicked without a text selection. */
export function registerPageLinkClicks(
  editor: LexicalEditor,
  onOpenPage: (pageId: string) => void,
): () => void {
  const onClick = (event: MouseEvent) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    const anchor = event.target.closest("a");
    const pageId = pageIdOfHref(anchor?.getAttribute("href") ?? null);
    if (pageId === null) return;
    const collapsed = editor.getEditorState().read(() => {
      const selection = $getSelection();
      return !$isRangeSelection(selection) || selection.isCollapsed();
    });
    if (!collapsed) return;
    event.preventDefault();
    onOpenPage(pageId);
  };
  return editor.registerRootListener((root, previous) => {
    previous?.removeEventListener("click", onClick);
    root?.addEventListener("click", onClick);
  });
}
