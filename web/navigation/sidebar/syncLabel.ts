import type { SyncStatus } from "../../sync/syncStatus";

/** The footer's words for the sync state, the most pressing state first. */
export function syncLabel(
  status: Pick<SyncStatus, "online" | "authExpired" | "syncing" | "pending">,
): string {
  if (!status.online) return "Offline";
  if (status.authExpired) return "Signed out";
  if (status.syncing) return "Syncing\u2026";
  if (status.pending > 0) return `${status.pending} unsynced`;
  return "Synced";
}

/** The colour of the drawer's status dot: all well, working or waiting, or cut off. */
export function syncTone(
  status: Pick<SyncStatus, "online" | "authExpired" | "syncing" | "pending">,
): "green" | "amber" | "grey" {
  if (!status.online) return "grey";
  return !status.authExpired && !status.syncing && status.pending === 0 ? "green" : "amber";
}
