import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "../kit/cn";
import { animateProperty } from "./animate";
import { EASE_DRAWER, FADE_MS, PUSH_BACK_MS, PUSH_IN_MS, PUSH_PARALLAX } from "./constants";
import { lastInputModality } from "./inputModality";
import { prefersReducedMotion } from "./reducedMotion";

function cancelAll(element: Element | null): void {
  for (const animation of element?.getAnimations?.() ?? []) animation.cancel();
}

/** Two-level navigation: a top screen slides over the base, which shifts left beneath it. */
export function PushStack({
  base,
  top,
  animate = true,
  className,
}: {
  base: ReactNode;
  top: ReactNode | null;
  animate?: boolean;
  className?: string;
}) {
  const [shownTop, setShownTop] = useState<ReactNode | null>(top);
  const previous = useRef(top);
  const baseRef = useRef<HTMLDivElement>(null);
  const topRef = useRef<HTMLDivElement>(null);
  if (top !== null && top !== shownTop) setShownTop(top);

  useLayoutEffect(() => {
    const wasShown = previous.current !== null;
    const isShown = top !== null;
    previous.current = top;
    if (wasShown === isShown) return;
    const forward = isShown;
    const finishBack = () => {
      if (previous.current === null) setShownTop(null);
    };
    const baseEl = baseRef.current;
    const topEl = topRef.current;
    if (!animate || lastInputModality() === "keyboard" || !baseEl || !topEl) {
      cancelAll(baseEl);
      cancelAll(topEl);
      if (!forward) finishBack();
      return;
    }
    if (prefersReducedMotion()) {
      cancelAll(baseEl);
      const fade = animateProperty(topEl, {
        property: "opacity",
        from: forward ? "0" : "1",
        to: forward ? "1" : "0",
        duration: FADE_MS,
        easing: "ease-out",
        keepEnd: !forward,
      });
      if (!forward) {
        if (fade) fade.onfinish = finishBack;
        else finishBack();
      }
      return;
    }
    const duration = forward ? PUSH_IN_MS : PUSH_BACK_MS;
    const shifted = `translateX(-${PUSH_PARALLAX * 100}%)`;
    // From the current computed transform, so going back mid-push continues from where the screens are.
    animateProperty(baseEl, {
      property: "transform",
      to: forward ? shifted : "translateX(0px)",
      duration,
      easing: EASE_DRAWER,
      keepEnd: true,
    });
    const slide = animateProperty(topEl, {
      property: "transform",
      from: topEl.getAnimations?.().length
        ? undefined
        : forward
          ? "translateX(100%)"
          : "translateX(0px)",
      to: forward ? "translateX(0px)" : "translateX(100%)",
      duration,
      easing: EASE_DRAWER,
      keepEnd: true,
    });
    if (!forward) {
      if (slide) slide.onfinish = finishBack;
      else finishBack();
    }
  }, [top, animate]);

  const covered = top !== null;
  return (
    <div className={cn("relative h-full w-full overflow-hidden", className)}>
      <div
        ref={baseRef}
        data-testid="push-base"
        className={cn("absolute inset-0 bg-background", covered && "pointer-events-none")}
        aria-hidden={covered || undefined}
        style={covered ? { transform: `translateX(-${PUSH_PARALLAX * 100}%)` } : undefined}
      >
        {base}
      </div>
      {shownTop !== null && (
        <div
          ref={topRef}
          data-testid="push-top"
          className="absolute inset-0 bg-background"
          style={{ boxShadow: "0 4px 10px rgb(0 0 0 / 0.1)" }}
        >
          {shownTop}
        </div>
      )}
    </div>
  );
}
