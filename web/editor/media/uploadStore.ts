import { useSyncExternalStore } from "react";

/** What a block shows of its file's upload. */
export interface UploadState {
  status: "waiting" | "uploading" | "done" | "failed";
  progress?: number;
  message?: string;
  /** An object address of the picked file, shown until the server's copy is there. */
  preview: string | null;
}

/** Upload states per media id, with listeners per id. */
export class UploadStore {
  private readonly states = new Map<string, UploadState>();
  private readonly listeners = new Map<string, Set<() => void>>();

  get(id: string): UploadState | null {
    return this.states.get(id) ?? null;
  }

  /** Sets or (with nothing) clears the state of an id. */
  set(id: string, state?: UploadState | null): void {
    if (state) this.states.set(id, state);
    else this.states.delete(id);
    for (const listener of [...(this.listeners.get(id) ?? [])]) listener();
  }

  /** Moves an upload's progress (only while uploading). */
  progress(id: string, progress: number): void {
    const state = this.states.get(id);
    if (state?.status !== "uploading") return;
    this.set(id, { ...state, progress: Math.min(1, Math.max(0, progress)) });
  }

  subscribe(id: string, listener: () => void): () => void {
    let set = this.listeners.get(id);
    if (!set) this.listeners.set(id, (set = new Set()));
    set.add(listener);
    return () => set.delete(listener);
  }

  /** Moves a state to another id. */
  move(from: string, to: string): void {
    const state = this.states.get(from);
    if (!state) return;
    this.set(from, null);
    this.set(to, state);
  }
}

/** The page's one upload store. */
export const uploads = new UploadStore();

/** Stores a state that comes from the upload queue, keeping the preview. */
export function applyNativeUpload(
  id: string,
  next: { status: UploadState["status"]; progress?: number; message?: string },
): void {
  const preview = uploads.get(id)?.preview ?? null;
  const state: UploadState = { status: next.status, preview };
  if (next.progress !== undefined) state.progress = next.progress;
  if (next.message !== undefined) state.message = next.message;
  uploads.set(id, state);
}

/** The upload state of an id in a component. */
export function useUploadState(id: string): UploadState | null {
  return useSyncExternalStore(
    (listener) => uploads.subscribe(id, listener),
    () => uploads.get(id),
    () => uploads.get(id),
  );
}
