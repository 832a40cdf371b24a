/** What the sync engine shows the user about itself. */
export interface SyncStatus {
  online: boolean;
  syncing: boolean;
  pending: number;
  lastSyncedAt: number | null;
  error: string | null;
  authExpired: boolean;
}

/** The status before anything happened. */
export const INITIAL_SYNC_STATUS: SyncStatus = {
  online: true,
  syncing: false,
  pending: 0,
  lastSyncedAt: null,
  error: null,
  authExpired: false,
};
