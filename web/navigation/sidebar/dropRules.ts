import type { SectionSort } from "../../workspace/sections";

/** Where a dragged page lands against a row. */
export type DropPosition = "before" | "after" | "inside";

/**
 * Whether a dragged page may land on a row: never on itself or below itself, and in a section
 * with a computed order only inside a row, since there is no manual place before or after it.
 */
export function canDropOnRow(
  draggedId: string,
  target: { id: string; position: DropPosition; sort: SectionSort },
  isBelow: (pageId: string, rowId: string) => boolean,
): boolean {
  if (target.id === draggedId) return false;
  if (target.sort !== "manual" && target.position !== "inside") return false;
  return !isBelow(draggedId, target.id);
}

/**
 * The page a drop may move: any page or program can put the page drag type, so only an id that
 * names a live page of this workspace is taken; anything else is ignored.
 */
export function acceptedDropId(
  id: string | null,
  livePage: (id: string) => boolean,
): string | null {
  return id && livePage(id) ? id : null;
}
