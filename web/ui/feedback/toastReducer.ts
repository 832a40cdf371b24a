/** Options of one toast. */
export interface ToastOptions {
  durationMs?: number;
  action?: { label: string; onPress: () => void };
}

/** A toast in the list. */
export interface ToastRecord {
  id: number;
  message: string;
  action?: ToastOptions["action"];
  durationMs: number;
  leaving: boolean;
}

/** The toast list and the next id. */
export interface ToastState {
  toasts: ToastRecord[];
  nextId: number;
}

/** Something that happened to the toasts. */
export type ToastEvent =
  | { type: "show"; message: string; options?: ToastOptions }
  | { type: "dismiss"; id: number }
  | { type: "remove"; id: number };

/** Timers the provider must start. */
export type ToastEffect =
  | { type: "dismissAfter"; id: number; ms: number }
  | { type: "removeAfter"; id: number; ms: number };

/** Length of the leaving animation. */
export const TOAST_EXIT_MS = 150;
/** Gap between the lowest toast and the safe-area bottom. */
export const TOAST_BOTTOM_PX = 24;
/** Gap between the lowest toast and the on-screen keyboard. */
export const TOAST_KEYBOARD_GAP_PX = 12;
const TOAST_MS = 3500;
const TOAST_WITH_ACTION_MS = 6000;
const MAX_SHOWN = 3;

/** No toasts yet. */
export const EMPTY_TOASTS: ToastState = { toasts: [], nextId: 1 };

function dismiss(toasts: ToastRecord[], ids: Set<number>, effects: ToastEffect[]): ToastRecord[] {
  return toasts.map((toast) => {
    if (!ids.has(toast.id) || toast.leaving) return toast;
    effects.push({ type: "removeAfter", id: toast.id, ms: TOAST_EXIT_MS });
    return { ...toast, leaving: true };
  });
}

/** The next toast list and the timers to start. */
export function toastReducer(
  state: ToastState,
  event: ToastEvent,
): { state: ToastState; effects: ToastEffect[] } {
  const effects: ToastEffect[] = [];
  switch (event.type) {
    case "show": {
      const id = state.nextId;
      const durationMs =
        event.options?.durationMs ?? (event.options?.action ? TOAST_WITH_ACTION_MS : TOAST_MS);
      const staying = state.toasts.filter((toast) => !toast.leaving);
      const crowded = new Set(
        staying.slice(0, Math.max(0, staying.length - (MAX_SHOWN - 1))).map((toast) => toast.id),
      );
      const toasts = [
        ...dismiss(state.toasts, crowded, effects),
        { id, message: event.message, action: event.options?.action, durationMs, leaving: false },
      ];
      effects.push({ type: "dismissAfter", id, ms: durationMs });
      return { state: { toasts, nextId: id + 1 }, effects };
    }
    case "dismiss":
      return {
        state: { ...state, toasts: dismiss(state.toasts, new Set([event.id]), effects) },
        effects,
      };
    case "remove":
      return {
        state: { ...state, toasts: state.toasts.filter((toast) => toast.id !== event.id) },
        effects,
      };
  }
}
