/**
 * Calls `onResize` whenever one of the elements changes size; returns the cleanup. Where the
 * environment has no ResizeObserver (test environments without layout) it watches nothing, and
 * callers keep their window-resize listener for that case.
 */
export function observeResize(elements: readonly Element[], onResize: () => void): () => void {
  if (typeof ResizeObserver === "undefined") return () => {};
  const observer = new ResizeObserver(onResize);
  for (const element of elements) observer.observe(element);
  return () => observer.disconnect();
}
