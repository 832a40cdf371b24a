/** Remembers where elements are on screen along an axis, to slide them from there after a change. */
export function notePlaces(
  elements: Iterable<HTMLElement>,
  axis: "x" | "y" = "y",
): Map<HTMLElement, number> {
  const places = new Map<HTMLElement, number>();
  for (const element of elements) {
    const rect = element.getBoundingClientRect();
    places.set(element, axis === "y" ? rect.top : rect.left);
  }
  return places;
}

/** Slides every noted element that moved by a pixel or more from its old place to its new one. */
export function slideFrom(
  places: ReadonlyMap<HTMLElement, number>,
  durationMs: number,
  easing: string,
  axis: "x" | "y" = "y",
): void {
  for (const [element, before] of places) {
    if (!element.isConnected) continue;
    const rect = element.getBoundingClientRect();
    const delta = before - (axis === "y" ? rect.top : rect.left);
    if (Math.abs(delta) < 1) continue;
    const from = axis === "y" ? `translateY(${delta}px)` : `translateX(${delta}px)`;
    element.animate?.([{ transform: from }, { transform: "none" }], {
      duration: durationMs,
      easing,
    });
  }
}

/** True when the user asked the system for less motion. */
export function reducedMotion(): boolean {
  return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
}
