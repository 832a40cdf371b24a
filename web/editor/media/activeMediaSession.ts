import { useSyncExternalStore } from "react";
import type { MediaSession } from "./mediaSession";

// The signed-in user's media session, for the editors and pickers of this page.
let active: MediaSession | null = null;
const listeners = new Set<() => void>();

/** The media session of the signed-in user, or null while signed out. */
export function getMediaSession(): MediaSession | null {
  return active;
}

/** Sets (or clears) the signed-in user's media session. */
export function setMediaSession(session: MediaSession | null): void {
  if (active === session) return;
  active = session;
  for (const listener of [...listeners]) listener();
}

/** Hears each change of the active session. */
export function subscribeMediaSession(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The active media session in a component. */
export function useMediaSession(): MediaSession | null {
  return useSyncExternalStore(subscribeMediaSession, getMediaSession, getMediaSession);
}
