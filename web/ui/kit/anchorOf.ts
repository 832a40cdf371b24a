/** Where an anchored menu opens: a left edge and the top and bottom of what it hangs from, in window coordinates. */
export interface Anchor {
  left: number;
  top: number;
  bottom: number;
}

/** Something that can say where it is: a DOM element, or a native view that measures itself in the window. */
export type Anchorable =
  | { getBoundingClientRect(): { left: number; top: number; bottom: number } }
  | {
      measureInWindow(
        callback: (x: number, y: number, width: number, height: number) => void,
      ): void;
    }
  | object
  | null
  | undefined;

const FALLBACK: Anchor = { left: 16, top: 80, bottom: 80 };

/** The anchor of an element, from its rectangle, its own measuring, or a spot near the top left. */
export function anchorOf(element: Anchorable): Promise<Anchor> {
  if (
    element &&
    "getBoundingClientRect" in element &&
    typeof element.getBoundingClientRect === "function"
  ) {
    const rect = element.getBoundingClientRect();
    return Promise.resolve({ left: rect.left, top: rect.top, bottom: rect.bottom });
  }
  if (element && "measureInWindow" in element && typeof element.measureInWindow === "function") {
    return new Promise((resolve) =>
      element.measureInWindow((x, y, _width, height) =>
        resolve({ left: x, top: y, bottom: y + height }),
      ),
    );
  }
  return Promise.resolve(FALLBACK);
}
