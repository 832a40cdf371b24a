import {
  forwardRef,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
  type HTMLAttributes,
} from "react";
import { cn } from "../kit/cn";
import { animateProperty } from "./animate";
import { EASE_DRAWER, FADE_MS, SCREEN_CLOSE_MS, SCREEN_OPEN_MS } from "./constants";
import { lastInputModality } from "./inputModality";
import { prefersReducedMotion } from "./reducedMotion";

/** Props of `PhoneScreen`. */
export interface PhoneScreenProps extends HTMLAttributes<HTMLDivElement> {
  closing?: boolean;
  onExited?: () => void;
  animate?: boolean;
}

/** A full screen that slides up when it mounts and down when it closes. */
export const PhoneScreen = forwardRef<HTMLDivElement, PhoneScreenProps>(function PhoneScreen(
  { closing = false, onExited, animate = true, className, children, ...props },
  ref,
) {
  const element = useRef<HTMLDivElement>(null);
  useImperativeHandle(ref, () => element.current as HTMLDivElement);
  const [skipEntrance] = useState(() => !animate || lastInputModality() === "keyboard");
  const exited = useRef(onExited);
  exited.current = onExited;

  useLayoutEffect(() => {
    const el = element.current;
    if (!el) return;
    const reduce = prefersReducedMotion();
    if (closing) {
      if (lastInputModality() === "keyboard") {
        for (const animation of el.getAnimations?.() ?? []) animation.cancel();
        exited.current?.();
        return;
      }
      const animation = reduce
        ? animateProperty(el, {
            property: "opacity",
            from: "1",
            to: "0",
            duration: FADE_MS,
            easing: "ease-out",
            keepEnd: true,
          })
        : animateProperty(el, {
            property: "transform",
            from: "translateY(0px)",
            to: "translateY(100%)",
            duration: SCREEN_CLOSE_MS,
            easing: EASE_DRAWER,
            keepEnd: true,
          });
      if (animation) animation.onfinish = () => exited.current?.();
      else exited.current?.();
      return;
    }
    if (skipEntrance || lastInputModality() === "keyboard") return;
    if (reduce)
      animateProperty(el, {
        property: "opacity",
        from: "0",
        to: "1",
        duration: FADE_MS,
        easing: "ease-out",
      });
    else
      animateProperty(el, {
        property: "transform",
        from: "translateY(100%)",
        to: "translateY(0px)",
        duration: SCREEN_OPEN_MS,
        easing: EASE_DRAWER,
      });
  }, [closing, skipEntrance]);

  return (
    <div
      ref={element}
      className={cn("fixed inset-0 bg-background", closing && "pointer-events-none", className)}
      {...props}
    >
      {children}
    </div>
  );
});
