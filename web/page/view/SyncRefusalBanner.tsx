import { CloudOff } from "lucide-react";
import { useCallback, useSyncExternalStore } from "react";
import type { SyncService } from "../../sync/syncService";
import { Icon } from "../../ui/kit/Icon";

/** Why the server refused to take a page, while it stays refused; null otherwise. */
export function usePageSyncRefusal(
  service: Pick<SyncService, "subscribe" | "docSyncState">,
  pageId: string,
): string | null {
  // A refusal is decided at the end of a sync run, which always publishes the status.
  const subscribe = useCallback(
    (listener: () => void) => service.subscribe(() => listener()),
    [service],
  );
  const state = useSyncExternalStore(subscribe, () => service.docSyncState(pageId));
  return state.kind === "rejected" ? state.reason : null;
}

/** The banner over a page the server refused: it is not synced, why, and that nothing is lost. */
export function SyncRefusalBanner({ reason }: { reason: string }) {
  return (
    <div
      role="status"
      data-testid="page-not-synced"
      className="flex items-start justify-center gap-2 bg-destructive/10 px-4 py-2 text-sm"
    >
      <Icon as={CloudOff} size={16} className="mt-0.5 text-destructive" />
      <p className="min-w-0">
        <span className="font-medium">Not synced. </span>
        {reason} Your changes stay on this device.
      </p>
    </div>
  );
}
