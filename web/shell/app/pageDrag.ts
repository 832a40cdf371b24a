/** The drag data type of a page dragged from the sidebar; its data is the JSON {id}. */
export const PAGE_DRAG_MIME = "application/x-pagewell-page";

/** What a drop target shows on the dragged page: a link will be made, or the drop is refused. */
export type PageDragMode = "link" | "blocked";

interface ActiveDrag {
  id: string;
  source: HTMLElement | null;
  mode: PageDragMode | null;
  owner: object | null;
}

let active: ActiveDrag | null = null;

/** Whether a drag carries a page from the sidebar. */
export function isPageDrag(data: DataTransfer | null): boolean {
  return data !== null && Array.from(data.types).includes(PAGE_DRAG_MIME);
}

/** The dragged page's id: the JSON's `id`, the raw text when it is not JSON, null when absent. */
export function readPageDrag(data: DataTransfer | null): string | null {
  const raw = data?.getData(PAGE_DRAG_MIME) ?? "";
  if (!raw) return null;
  try {
    const value: unknown = JSON.parse(raw);
    if (typeof value === "object" && value !== null && "id" in value) {
      const { id } = value as { id: unknown };
      return typeof id === "string" && id ? id : null;
    }
    return raw;
  } catch {
    return raw;
  }
}

/** Fills a sidebar drag with the page's data and its address, and remembers it for this window. */
export function startPageDrag(
  data: DataTransfer,
  id: string,
  address: string,
  source: HTMLElement | null,
): void {
  data.setData(PAGE_DRAG_MIME, JSON.stringify({ id }));
  data.setData("text/uri-list", address);
  data.setData("text/plain", address);
  data.effectAllowed = "copyLink";
  active = { id, source, mode: null, owner: null };
}

/** Forgets the sidebar drag once it ended, wherever it was dropped. */
export function endPageDrag(): void {
  active?.source?.removeAttribute("data-drag-mode");
  active = null;
}

/** The id of the page being dragged from this window's sidebar, or null. */
export function currentPageDrag(): string | null {
  return active?.id ?? null;
}

/** Shows a mode on the dragged page and remembers who set it; null clears it. */
export function setPageDragMode(mode: PageDragMode | null, owner: object): void {
  if (!active) return;
  active.mode = mode;
  active.owner = mode === null ? null : owner;
  if (mode === null) active.source?.removeAttribute("data-drag-mode");
  else active.source?.setAttribute("data-drag-mode", mode);
}

/** Clears the mode, but only when this owner set it. */
export function releasePageDragMode(owner: object): void {
  if (active?.owner === owner) setPageDragMode(null, owner);
}
