/** A session that no longer exists: signed out, revoked, reset away or deleted with its account. */
export interface EndedSession {
  sessionId: string;
  userId: string;
}

/** Tells whoever holds a session open (the live socket) the moment the accounts layer ends it. */
export interface SessionEvents {
  ended(session: EndedSession): void;
  subscribe(listener: (session: EndedSession) => void): () => void;
}

/** Creates the hub between the accounts layer and the holders of open sessions. */
export function createSessionEvents(): SessionEvents {
  const listeners = new Set<(session: EndedSession) => void>();
  return {
    ended: (session) => listeners.forEach((listener) => listener(session)),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
