/** Where an overlay is in its life; closing keeps the payload so the leaving surface can still draw it. */
export type OverlayState<P> =
  { status: "closed" } | { status: "open"; payload: P } | { status: "closing"; payload: P };

/** What can happen to an overlay. */
export type OverlayAction<P> =
  | { type: "open"; payload: P }
  | { type: "ensure"; payload: P }
  | { type: "close" }
  | { type: "exited" };

/** The closed state. */
export const CLOSED = { status: "closed" } as const;

/** The next overlay state: `ensure` revives a closing overlay with its old payload; `exited` only ends a closing one. */
export function overlayReducer<P>(
  state: OverlayState<P>,
  action: OverlayAction<P>,
): OverlayState<P> {
  switch (action.type) {
    case "open":
      return { status: "open", payload: action.payload };
    case "ensure":
      if (state.status === "closed") return { status: "open", payload: action.payload };
      return state.status === "closing" ? { status: "open", payload: state.payload } : state;
    case "close":
      return state.status === "open" ? { status: "closing", payload: state.payload } : state;
    case "exited":
      return state.status === "closing" ? CLOSED : state;
  }
}

/** The payload only while open. */
export function overlayOpenPayload<P>(state: OverlayState<P>): P | null {
  return state.status === "open" ? state.payload : null;
}
