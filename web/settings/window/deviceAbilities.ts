/** Whether push notifications can be used here; this client registers for none yet. */
export const PUSH_USABLE = false;

/** The on-device search model needs WebAssembly. */
export const OFFLINE_MODEL_RUNS = typeof WebAssembly === "object";
