import { useCallback, useMemo, useReducer } from "react";
import {
  CLOSED,
  overlayOpenPayload,
  overlayReducer,
  type OverlayAction,
  type OverlayState,
} from "./overlayReducer";

/** What `useOverlay` hands its caller. */
export interface OverlayControls<P> {
  payload: P | null;
  openPayload: P | null;
  closing: boolean;
  open(payload: P): void;
  ensure(payload: P): void;
  close(): void;
  exited(): void;
}

/** The open/closing/closed state of one overlay. */
export function useOverlay<P>(): OverlayControls<P> {
  const [state, dispatch] = useReducer(
    (current: OverlayState<P>, action: OverlayAction<P>) => overlayReducer(current, action),
    CLOSED as OverlayState<P>,
  );
  const open = useCallback((payload: P) => dispatch({ type: "open", payload }), []);
  const ensure = useCallback((payload: P) => dispatch({ type: "ensure", payload }), []);
  const close = useCallback(() => dispatch({ type: "close" }), []);
  const exited = useCallback(() => dispatch({ type: "exited" }), []);
  return useMemo(
    () => ({
      payload: state.status === "closed" ? null : state.payload,
      openPayload: overlayOpenPayload(state),
      closing: state.status === "closing",
      open,
      ensure,
      close,
      exited,
    }),
    [state, open, ensure, close, exited],
  );
}
