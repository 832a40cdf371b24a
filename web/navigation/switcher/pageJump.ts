/** Where a page should show the text the user searched for. */
export interface PageJump {
  pageId: string;
  query: string;
  snippet: string;
  /** A jump to a comment thread or suggestion names it instead of a search hit. */
  kind?: "discussion";
  itemId?: string;
}

let handler: ((jump: PageJump) => void) | null = null;

/**
 * Asks the page screen to bring a search hit into view. Until a page screen takes these requests
 * the page just opens at its top.
 */
export function requestPageJump(jump: PageJump): void {
  handler?.(jump);
}

/** Lets the page screen take jump requests; the answer stops it. */
export function onPageJump(next: (jump: PageJump) => void): () => void {
  handler = next;
  return () => {
    if (handler === next) handler = null;
  };
}
