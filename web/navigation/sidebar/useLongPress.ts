import { useEffect, useRef, type PointerEvent } from "react";
import { lightHaptic } from "../../ui/kit/platform";

/** How long a touch or pen press lasts before it opens a menu. */
export const LONG_PRESS_MS = 450;
const SLOP_PX = 8;

/** Whether a press came from a finger or a pen, the inputs a long press belongs to. */
export function isTouchLongPress(event: { pointerType: string }): boolean {
  return event.pointerType === "touch" || event.pointerType === "pen";
}

/** Pointer props that call back with the finger's place after a still touch or pen press. */
export function useLongPress(onLongPress: (at: { x: number; y: number }) => void) {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const start = useRef({ x: 0, y: 0 });
  const fired = useRef(false);
  const cancel = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => cancel, []);
  return {
    fired,
    props: {
      onPointerDown: (event: PointerEvent) => {
        fired.current = false;
        if (!isTouchLongPress(event)) return;
        start.current = { x: event.clientX, y: event.clientY };
        cancel();
        timer.current = setTimeout(() => {
          fired.current = true;
          lightHaptic();
          onLongPress(start.current);
        }, LONG_PRESS_MS);
      },
      onPointerMove: (event: PointerEvent) => {
        const { x, y } = start.current;
        if (Math.hypot(event.clientX - x, event.clientY - y) > SLOP_PX) cancel();
      },
      onPointerUp: cancel,
      onPointerCancel: cancel,
    },
  };
}
