/** How long a focus request waits for its page to open before it no longer counts. */
export const FOCUS_REQUEST_MS = 4000;

/** Takes a page id and answers true when it took the request. */
export type FocusListener = (pageId: string) => boolean;

/** Requests, by page id, that a page's title or content take the caret once it shows. */
export interface FocusRegistry {
  request(pageId: string, at?: number): void;
  consume(pageId: string, now?: number): boolean;
  clear(pageId: string): void;
  listen(listener: FocusListener): () => void;
}

/** A registry of focus requests; `now` is injected so expiry can be tested without waiting. */
export function createFocusRegistry(now: () => number = Date.now): FocusRegistry {
  const requests = new Map<string, number>();
  const listeners = new Set<FocusListener>();
  return {
    request(pageId, at = now()) {
      requests.set(pageId, at);
      for (const listener of [...listeners]) if (listener(pageId)) return;
    },
    consume(pageId, at = now()) {
      const since = requests.get(pageId);
      if (since === undefined) return false;
      if (at - since > FOCUS_REQUEST_MS) {
        requests.delete(pageId);
        return false;
      }
      return true;
    },
    clear(pageId) {
      requests.delete(pageId);
    },
    listen(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
