import { describe, expect, it } from "vitest";
import { CHECK_EVERY_MS, FIRST_CHECK_MS } from "./backupRules";
import { startBackupScheduler } from "./backupScheduler";
import type { BackupOutcome } from "./backupStore";
import type { BackupConfigView } from "./host/backupConfigView";

const HOUR = 3600000;

/** A clock whose timers run when the test moves time on. */
function fakeClock() {
  let now = Date.UTC(2026, 11, 16, 10);
  let timers: { at: number; callback: () => void; id: number }[] = [];
  let nextId = 0;
  return {
    now: () => now,
    setTimer: (callback: () => void, ms: number) => {
      timers.push({ at: now + ms, callback, id: ++nextId });
      return nextId;
    },
    clearTimer: (id: unknown) => {
      timers = timers.filter((timer) => timer.id !== id);
    },
    async advance(ms: number) {
      const until = now + ms;
      for (;;) {
        const due = timers.filter((timer) => timer.at <= until).sort((a, b) => a.at - b.at)[0];
        if (!due) break;
        timers = timers.filter((timer) => timer !== due);
        now = due.at;
        due.callback();
        // Lets the check's awaits settle before the next timer.
        for (let turn = 0; turn < 10; turn++) await Promise.resolve();
      }
      now = until;
    },
  };
}

function scheduler(outcomes: BackupOutcome[], config: Partial<BackupConfigView> = {}) {
  const clock = fakeClock();
  const runs: number[] = [];
  const view = {
    enabled: true,
    frequency: "daily",
    lastBackupAt: null,
    lastUnavailable: 0,
    ...config,
  } as BackupConfigView;
  const stop = startBackupScheduler({
    context: () => ({ ws: null as never, readPageState: async () => null, media: null }),
    now: clock.now,
    setTimer: clock.setTimer,
    clearTimer: clock.clearTimer,
    refresh: async () => view,
    run: async () => {
      runs.push(clock.now());
      return outcomes.shift() ?? { error: "no more" };
    },
    busy: () => false,
  });
  return { clock, runs, stop };
}

describe("startBackupScheduler", () => {
  it("checks a minute after starting, then every half hour, and waits three hours after a failure", async () => {
    const { clock, runs, stop } = scheduler([{ error: "disk full" }, { error: "disk full" }]);
    const start = clock.now();
    await clock.advance(FIRST_CHECK_MS - 1);
    expect(runs).toEqual([]);
    await clock.advance(1);
    expect(runs).toEqual([start + FIRST_CHECK_MS]);
    await clock.advance(3 * HOUR + CHECK_EVERY_MS);
    // Checks at +0.5 h … +2.5 h fall within the three hours; the next one retries.
    expect(runs).toEqual([start + FIRST_CHECK_MS, start + FIRST_CHECK_MS + 6 * CHECK_EVERY_MS]);
    stop();
    await clock.advance(10 * HOUR);
    expect(runs).toHaveLength(2);
  });

  it("runs nothing while backups are off", async () => {
    const { clock, runs } = scheduler([], { enabled: false });
    await clock.advance(5 * HOUR);
    expect(runs).toEqual([]);
  });
});
