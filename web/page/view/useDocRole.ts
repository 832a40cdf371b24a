import { useCallback, useSyncExternalStore } from "react";
import type { LiveSync } from "../../sync/liveSync";

/** The user's role on a page: "owner" for an own page, else what the live room or the share says. */
export function useDocRole(
  live: Pick<LiveSync, "roleOf" | "subscribeDoc">,
  pageId: string,
  own: boolean,
  sharedRole: string | null,
): string | null {
  const subscribe = useCallback(
    (listener: () => void) => live.subscribeDoc(pageId, listener),
    [live, pageId],
  );
  const roomRole = useSyncExternalStore(subscribe, () => live.roleOf(pageId));
  if (own) return "owner";
  return roomRole ?? sharedRole;
}
