/** One keyframe animation of one property. */
export interface PropertyAnimation {
  property: "opacity" | "transform";
  from?: string;
  to: string;
  duration: number;
  easing: string;
  keepEnd?: boolean;
}

/** Runs an animation after cancelling the element's running ones; null where element animations are missing. */
export function animateProperty(element: Element, spec: PropertyAnimation): Animation | null {
  if (typeof element.animate !== "function") return null;
  // The starting value is read before cancelling, so a reversal continues from where the element is.
  const from = spec.from ?? getComputedStyle(element)[spec.property];
  for (const running of element.getAnimations?.() ?? []) running.cancel();
  return element.animate([{ [spec.property]: from }, { [spec.property]: spec.to }], {
    duration: spec.duration,
    easing: spec.easing,
    fill: spec.keepEnd ? "forwards" : "none",
  });
}

/** Whether the element is being animated right now. */
export function isAnimating(element: Element | null): boolean {
  return !!element?.getAnimations?.().some((animation) => animation.playState === "running");
}
