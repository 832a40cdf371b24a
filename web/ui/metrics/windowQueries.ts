import { useSyncExternalStore } from "react";

/** Calls the listener whenever the window is resized; returns the function that stops it. */
export function subscribeResize(listener: () => void): () => void {
  window.addEventListener("resize", listener);
  return () => window.removeEventListener("resize", listener);
}

/** The window's inner width, following resizes. */
export function useWindowWidth(): number {
  return useSyncExternalStore(subscribeResize, () => window.innerWidth);
}

/** A screen driven by touch alone: no hovering pointer, and a coarse one. */
export const TOUCH_SCREEN_QUERY = "(hover: none) and (pointer: coarse)";

function subscribeTouchScreen(onChange: () => void): () => void {
  const list = window.matchMedia?.(TOUCH_SCREEN_QUERY);
  list?.addEventListener("change", onChange);
  return () => list?.removeEventListener("change", onChange);
}

const isTouchScreen = () => window.matchMedia?.(TOUCH_SCREEN_QUERY).matches ?? false;

/** Whether this is a touch-only screen, following changes (a tablet docked to a mouse). */
export function useTouchScreen(): boolean {
  return useSyncExternalStore(subscribeTouchScreen, isTouchScreen);
}
