import { useSyncExternalStore } from "react";

/** Where the version last dismissed with "Later" is kept, across restarts. */
export const DISMISSED_KEY = "pgw:update-dismissed";

/** The update on offer and how its card stands. */
export interface UpdateState {
  version: string;
  notes: string[];
  phase: "ready" | "installing" | "error";
  error: string | null;
  /** The card is wanted on screen. */
  open: boolean;
  /** Each increase asks the card to take the focus. */
  focusSeq: number;
}

/** Where the dismissed version is kept. */
export interface DismissStorage {
  read(): string | null;
  write(version: string): void;
}

/** The dismissed version in local storage; a storage failure reads as none and writes nothing. */
export function localDismissStorage(): DismissStorage {
  return {
    read: () => {
      try {
        return localStorage.getItem(DISMISSED_KEY);
      } catch {
        return null;
      }
    },
    write: (version) => {
      try {
        localStorage.setItem(DISMISSED_KEY, version);
      } catch {
        // The card then opens again after a restart; nothing else is lost.
      }
    },
  };
}

/** The one memory of the update on offer. */
export function createUpdateStore(storage: DismissStorage) {
  let state: UpdateState | null = null;
  const listeners = new Set<() => void>();
  const set = (next: UpdateState) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };
  return {
    get: (): UpdateState | null => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    ready(version: string, notes: string[], manual: boolean): void {
      if (state?.version === version) {
        if (state.phase === "installing") return;
        if (manual) {
          set({
            ...state,
            notes: notes.length > 0 ? notes : state.notes,
            open: true,
            focusSeq: state.focusSeq + 1,
          });
        } else if (state.notes.length === 0 && notes.length > 0) {
          set({ ...state, notes });
        }
        return;
      }
      set({
        version,
        notes,
        phase: "ready",
        error: null,
        open: manual || storage.read() !== version,
        focusSeq: (state?.focusSeq ?? 0) + (manual ? 1 : 0),
      });
    },
    dismiss(): void {
      if (!state || state.phase === "installing") return;
      storage.write(state.version);
      set({ ...state, open: false, phase: "ready", error: null });
    },
    reopen(): void {
      if (state) set({ ...state, open: true, focusSeq: state.focusSeq + 1 });
    },
    installing(): void {
      if (state && state.phase !== "installing") {
        set({ ...state, phase: "installing", error: null, open: true });
      }
    },
    failed(message: string): void {
      if (state) set({ ...state, phase: "error", error: message || "Unknown error", open: true });
    },
  };
}

/** The update store of this page. */
export const updateStore = createUpdateStore(localDismissStorage());

/** The update on offer, for a component. */
export function useUpdateState(): UpdateState | null {
  return useSyncExternalStore(updateStore.subscribe, updateStore.get);
}

/** Where the card sits: over the sidebar at the bottom left, else at the bottom right. */
export function updateCardBox(
  anchor: number,
  windowWidth: number,
): { side: "left" | "right"; offset: number; width: number } {
  if (anchor > 0) {
    const width = Math.min(Math.min(320, Math.max(248, anchor - 16)), windowWidth - 16);
    return { side: "left", offset: 8, width };
  }
  return { side: "right", offset: 16, width: Math.min(304, windowWidth - 32) };
}

// The width of the visible sidebar (0 when hidden or narrow); the card sits over it when there is one.
let anchor = 0;
const anchorListeners = new Set<() => void>();

/** Tells the update card how wide the visible sidebar is (0 for none). */
export function setUpdateAnchor(width: number): void {
  if (width === anchor) return;
  anchor = width;
  for (const listener of [...anchorListeners]) listener();
}

/** The visible sidebar's width, for the card and the pills. */
export function useUpdateAnchor(): number {
  return useSyncExternalStore(
    (listener) => {
      anchorListeners.add(listener);
      return () => anchorListeners.delete(listener);
    },
    () => anchor,
  );
}
