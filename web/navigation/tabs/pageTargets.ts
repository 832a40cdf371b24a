import { readAddress } from "./addressModes";

/** The page an element opens and the pane it sits in. */
export interface PageTarget {
  pageId: string;
  paneId: string | null;
}

function paneOf(element: Element): string | null {
  return element.closest<HTMLElement>("[data-pane-id]")?.dataset.paneId ?? null;
}

/**
 * The page that a pressed element opens: an element marked with `data-open-page`, or a page link
 * inside the editor. Null for anything else.
 */
export function pageTargetOf(target: EventTarget | null): PageTarget | null {
  if (!(target instanceof Element)) return null;
  const marked = target.closest<HTMLElement>("[data-open-page]");
  const pageId = marked?.dataset.openPage;
  if (marked && pageId) return { pageId, paneId: paneOf(marked) };
  const link = target.closest("a[href]");
  if (!link?.closest(".pgw-editor-root")) return null;
  const meaning = readAddress(link.getAttribute("href") ?? "", "");
  return meaning.kind === "page" ? { pageId: meaning.pageId, paneId: paneOf(link) } : null;
}

/** The pane an element sits in, or null. */
export function paneIdOf(target: EventTarget | null): string | null {
  return target instanceof Element ? paneOf(target) : null;
}
