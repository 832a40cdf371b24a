import { useCallback, useRef, useSyncExternalStore } from "react";
import type { LiveSync, Peer } from "../../sync/liveSync";

function samePeers(a: readonly Peer[], b: readonly Peer[]): boolean {
  return a.length === b.length && a.every((peer, index) => peer === b[index]);
}

/** The live presences of the other editors on a page, following the page's room. */
export function usePresence(
  live: Pick<LiveSync, "presenceOf" | "subscribeDoc">,
  pageId: string,
): readonly Peer[] {
  const subscribe = useCallback(
    (listener: () => void) => live.subscribeDoc(pageId, listener),
    [live, pageId],
  );
  // The live layer builds a new list on every read but keeps each peer's object until it
  // changes, so an unchanged list is handed back as the same array and React does not loop.
  const last = useRef<readonly Peer[]>([]);
  const read = () => {
    const next = live.presenceOf(pageId);
    if (!samePeers(next, last.current)) last.current = next;
    return last.current;
  };
  return useSyncExternalStore(subscribe, read);
}
