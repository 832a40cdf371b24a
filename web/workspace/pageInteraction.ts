/** A listener told that the user worked on a page, with the pane it happened in (null when unknown). */
export type PageInteractionListener = (pageId: string, pane: string | null) => void;

const listeners = new Set<PageInteractionListener>();

/** Tells every listener that the user worked on a page. */
export function notePageInteraction(pageId: string, pane: string | null = null): void {
  for (const listener of [...listeners]) listener(pageId, pane);
}

/** Adds a page-interaction listener; returns the unsubscribe function. */
export function onPageInteraction(listener: PageInteractionListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
