/** One row of a listener table: the target (skipped when absent), the event name, the listener. */
export type ListenerRow = [EventTarget | null | undefined, string, EventListener];

/**
 * Adds every listener of the table in the capture phase as passive, so watching the page never
 * delays its scrolling or typing; returns the function that removes them all.
 */
export function listenPassiveCapture(rows: readonly ListenerRow[]): () => void {
  for (const [target, name, listener] of rows)
    target?.addEventListener(name, listener, { capture: true, passive: true });
  return () => {
    for (const [target, name, listener] of rows)
      target?.removeEventListener(name, listener, { capture: true });
  };
}
