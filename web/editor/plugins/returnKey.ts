const MODIFIER_KEYS = new Set(["Shift", "Meta", "Control", "Alt", "CapsLock"]);

/** What the Return key tracking knows between key events. */
export interface ReturnKeyState {
  /** The Shift key itself went down and nothing but modifiers followed. */
  shiftPressed: boolean;
  /** The last Return came with a Shift flag that the key did not cause. */
  unshifted: boolean;
}

/** The tracking before any key. */
export const RETURN_KEY_START: ReturnKeyState = { shiftPressed: false, unshifted: false };

/** A key event as the tracking sees it. */
export interface TrackedKey {
  kind: "down" | "up";
  key: string;
  shiftKey: boolean;
}

/**
 * Steps the tracking by one key event. `clearShift` is set for a Return whose Shift flag comes
 * from the on-screen keyboard's shift state (as after a full stop) rather than the Shift key.
 */
export function nextReturnKeyState(
  state: ReturnKeyState,
  event: TrackedKey,
): { state: ReturnKeyState; clearShift: boolean } {
  if (event.key === "Shift")
    return { state: { shiftPressed: event.kind === "down", unshifted: false }, clearShift: false };
  // The line break a Return causes comes before the key goes up.
  if (event.kind === "up" && event.key === "Enter")
    return { state: { ...state, unshifted: false }, clearShift: false };
  if (event.kind === "up" || MODIFIER_KEYS.has(event.key)) return { state, clearShift: false };
  if (event.key === "Enter") {
    const clearShift = event.shiftKey && !state.shiftPressed;
    return { state: { ...state, unshifted: clearShift }, clearShift };
  }
  return { state: RETURN_KEY_START, clearShift: false };
}
