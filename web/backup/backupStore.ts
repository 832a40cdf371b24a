import { createStore } from "../ui/createStore";
import type { ExportProgress, ExportResult } from "./archive/exportWorkspace";
import { backupStamp } from "./backupRules";
import { runWorkspaceExport, type ExportContext } from "./exportRun";
import type { BackupConfigView } from "./host/backupConfigView";
import {
  backupBegin,
  backupConfig,
  backupFailed,
  type ArchiveResult,
  type ArchiveWriter,
} from "./host/backupCommands";

/** How the last backup since the page loaded ended. */
export type BackupOutcome =
  { result: ExportResult; file: ArchiveResult | null } | { error: string };

export interface BackupState {
  config: BackupConfigView | null;
  running: boolean;
  progress: ExportProgress | null;
  last: BackupOutcome | null;
}

const store = createStore<BackupState>(() => ({
  config: null,
  running: false,
  progress: null,
  last: null,
}));

export const backupState = (): BackupState => store.get();
export const subscribeBackup = (listener: () => void): (() => void) => store.subscribe(listener);
export const useBackupState = (): BackupState => store.use();

const update = (fields: Partial<BackupState>) => store.set({ ...store.get(), ...fields });

/** Shows a view the caller already has. */
export function setBackupState(config: BackupConfigView | null): void {
  update({ config });
}

/** Reads the settings again; null on any failure. */
export async function refreshBackupConfig(): Promise<BackupConfigView | null> {
  const config = await backupConfig().catch(() => null);
  update({ config });
  return config;
}

const messageOf = (error: unknown): string => {
  const message = error instanceof Error ? error.message : String(error);
  return message === "busy" ? "Another export is running." : message;
};

/**
 * Writes one backup into the backup folder. A call while one runs answers the last outcome and
 * starts nothing; a failure leaves no partial file and is told to the host.
 */
export async function runBackup(context: ExportContext): Promise<BackupOutcome | null> {
  if (store.get().running) return store.get().last;
  // Marked before the first pause, so two presses in one moment cannot both start.
  update({ running: true, progress: null });
  let writer: ArchiveWriter | null = null;
  let outcome: BackupOutcome;
  try {
    const config = store.get().config ?? (await refreshBackupConfig());
    if (!config) throw new Error("Could not read the backup settings.");
    writer = await backupBegin(backupStamp(new Date()));
    const result = await runWorkspaceExport(
      context,
      {
        format: "markdown",
        includeMedia: config.media,
        onProgress: (progress) => update({ progress }),
      },
      writer,
    );
    await writer.finish({ unavailable: result.unavailable.length });
    outcome = { result, file: writer.result() };
  } catch (error) {
    await writer?.abort();
    const message = messageOf(error);
    await backupFailed(message).catch(() => undefined);
    outcome = { error: message };
  }
  update({ running: false, progress: null, last: outcome });
  await refreshBackupConfig();
  return outcome;
}
