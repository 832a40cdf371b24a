import { useLayoutEffect, useState, type RefObject } from "react";
import { observeResize } from "./observeResize";

/** The element's width in CSS pixels, kept current as it resizes; 0 before it is laid out. */
export function useElementWidth(ref: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const read = () => setWidth(element.getBoundingClientRect().width);
    read();
    window.addEventListener("resize", read);
    const stop = observeResize([element], read);
    return () => {
      window.removeEventListener("resize", read);
      stop();
    };
  }, [ref]);
  return width;
}
