/** Where a popover hangs from, in window coordinates. */
export interface RightAnchor {
  left: number;
  top: number;
  bottom: number;
  right?: number;
}

/** The share popover's width. */
export const POPOVER_WIDTH = 360;
const MARGIN = 8;
const GAP = 6;
const MIN_HEIGHT = 240;

/** The share popover's left and top edges for an anchor (or none) in a window of this size. */
export function sharePopoverPlacement(
  anchor: RightAnchor | null,
  window: { width: number; height: number },
): { left: number; top: number } {
  const right = anchor?.right ?? window.width - 16;
  const left = Math.max(
    MARGIN,
    Math.min(right - POPOVER_WIDTH, window.width - POPOVER_WIDTH - MARGIN),
  );
  const top = anchor ? Math.min(anchor.bottom + GAP, window.height - MARGIN - MIN_HEIGHT) : 56;
  return { left, top };
}

/** The rectangle of an element, or of a view that measures itself; a spot near the top left else. */
export function anchorWithRight(target: unknown): Promise<RightAnchor> {
  const element = target as {
    getBoundingClientRect?: () => DOMRect;
    measureInWindow?: (callback: (x: number, y: number, w: number, h: number) => void) => void;
  } | null;
  if (typeof element?.getBoundingClientRect === "function") {
    const rect = element.getBoundingClientRect();
    return Promise.resolve({
      left: rect.left,
      top: rect.top,
      bottom: rect.bottom,
      right: rect.right,
    });
  }
  const measure = element?.measureInWindow;
  if (typeof measure === "function") {
    return new Promise((resolve) =>
      measure.call(element, (x, y, w, h) =>
        resolve({ left: x, top: y, bottom: y + h, right: x + w }),
      ),
    );
  }
  return Promise.resolve({ left: 16, top: 48, bottom: 48 });
}
