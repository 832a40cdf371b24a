import { backupDue, CHECK_EVERY_MS, FIRST_CHECK_MS } from "./backupRules";
import { refreshBackupConfig, runBackup } from "./backupStore";
import { exportBusy, type ExportContext } from "./exportRun";

export interface SchedulerDeps {
  context(): ExportContext | null;
  now?: () => number;
  setTimer?: (callback: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
  refresh?: typeof refreshBackupConfig;
  run?: typeof runBackup;
  busy?: () => boolean;
}

/**
 * Checks a minute after it starts and then every half hour whether a backup is due, and runs it.
 * A failed automatic backup is not retried for three hours; that memory ends with the scheduler.
 */
export function startBackupScheduler(deps: SchedulerDeps): () => void {
  const now = deps.now ?? Date.now;
  const setTimer = deps.setTimer ?? ((callback, ms) => setTimeout(callback, ms));
  const clearTimer =
    deps.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  const refresh = deps.refresh ?? refreshBackupConfig;
  const run = deps.run ?? runBackup;
  const busy = deps.busy ?? exportBusy;
  let stopped = false;
  let lastFailureAt: number | null = null;
  let timer: unknown = null;

  const check = async () => {
    const view = await refresh();
    if (stopped || view === null || busy() || !backupDue(view, now(), lastFailureAt)) return;
    const context = deps.context();
    if (!context) return;
    const outcome = await run(context);
    lastFailureAt = outcome && "error" in outcome ? now() : null;
  };
  const schedule = (ms: number) => {
    timer = setTimer(() => {
      if (stopped) return;
      schedule(CHECK_EVERY_MS);
      void check();
    }, ms);
  };
  schedule(FIRST_CHECK_MS);
  return () => {
    stopped = true;
    if (timer !== null) clearTimer(timer);
  };
}
