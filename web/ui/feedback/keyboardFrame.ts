import { useEffect, useState } from "react";
import { roundHalfUp } from "../roundHalfUp";
import { TOAST_BOTTOM_PX, TOAST_KEYBOARD_GAP_PX } from "./toastReducer";

/** Where the on-screen keyboard is. */
export interface KeyboardFrame {
  visible: boolean;
  top: number;
  height: number;
  duration: number;
  seq: number;
}

const NO_KEYBOARD: KeyboardFrame = {
  visible: false,
  top: Number.POSITIVE_INFINITY,
  height: 0,
  duration: 0,
  seq: 0,
};
/** A visual viewport shorter than the window by less than this is browser chrome, not a keyboard. */
const KEYBOARD_MIN_GAP = 120;

/** The keyboard frame from the visual viewport and the window height. */
export function keyboardFrameOf(
  viewport: { offsetTop: number; height: number },
  innerHeight: number,
  seq: number,
): KeyboardFrame {
  const bottom = viewport.offsetTop + viewport.height;
  const gap = Math.max(0, innerHeight - bottom);
  const visible = gap > KEYBOARD_MIN_GAP;
  return { visible, top: bottom, height: visible ? gap : 0, duration: 0, seq };
}

/** How much of the window lies below the keyboard's top edge. */
export function keyboardOverlap(windowHeight: number, keyboardTop: number): number {
  if (!Number.isFinite(windowHeight) || !Number.isFinite(keyboardTop)) return 0;
  return Math.max(0, windowHeight - keyboardTop);
}

/** What covers the bottom of the window: the keyboard when shown, plus a toolbar above it. */
export function toastObstruction(
  frame: KeyboardFrame,
  windowHeight: number,
  toolbarHeight: number,
): number {
  return (
    (frame.visible ? keyboardOverlap(windowHeight, frame.top) : 0) + Math.max(0, toolbarHeight)
  );
}

/** How far the toast stack moves up to clear an obstruction. */
export function toastKeyboardLift(obstruction: number, safeBottom: number): number {
  if (!(obstruction > 0)) return 0;
  return Math.max(
    0,
    roundHalfUp(obstruction + TOAST_KEYBOARD_GAP_PX - (TOAST_BOTTOM_PX + safeBottom)),
  );
}

/** The current keyboard frame, following the visual viewport. */
export function useKeyboardFrame(): KeyboardFrame {
  const [frame, setFrame] = useState(NO_KEYBOARD);
  useEffect(() => {
    const viewport = window.visualViewport;
    if (!viewport) return;
    let seq = 0;
    const update = () =>
      setFrame((current) => {
        const next = keyboardFrameOf(viewport, window.innerHeight, seq + 1);
        if (next.top === current.top && next.visible === current.visible) return current;
        seq += 1;
        return next;
      });
    update();
    viewport.addEventListener("resize", update);
    viewport.addEventListener("scroll", update);
    return () => {
      viewport.removeEventListener("resize", update);
      viewport.removeEventListener("scroll", update);
    };
  }, []);
  return frame;
}
