import type { Db } from "../db/database.js";
import { addNotification } from "../notifications/notificationStore.js";
import { dropClaim, dueClaims, markFired, nextDueAt, rearm, type ClaimRow } from "./claimStore.js";
import { findChip } from "./pageChips.js";
import { canRead, readPageContent } from "./pageReader.js";

/** The longest the timer is armed ahead, so far dates and clock changes stay right. */
export const MAX_SLEEP_MS = 60_000;
const BATCH = 500;

/** Timer functions, injected so tests drive time. */
export interface SchedulerTimers {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realTimers: SchedulerTimers = {
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (handle) => clearTimeout(handle as NodeJS.Timeout),
};

/**
 * Turns due reminder claims into notifications, with one timer armed for the soonest claim but
 * never further than a minute ahead. Claims live in the database, so overdue ones fire once the
 * server starts again.
 */
export class ReminderScheduler {
  private timer: unknown = null;
  private stopped = true;

  constructor(
    private readonly db: Db,
    private readonly now: () => number,
    private readonly notified: (userId: string) => void,
    private readonly timers: SchedulerTimers = realTimers,
  ) {}

  /** Fires what is overdue and arms the timer. */
  start(): void {
    this.stopped = false;
    this.tick();
  }

  stop(): void {
    this.stopped = true;
    this.clear();
  }

  /** A claim was saved: the timer may have to wake sooner. */
  claimed(): void {
    if (!this.stopped) this.arm();
  }

  /** Fires every due claim, then arms the timer again. */
  tick(): void {
    this.clear();
    if (this.stopped) return;
    try {
      for (;;) {
        const due = dueClaims(this.db, this.now(), BATCH);
        if (due.length === 0) break;
        this.fire(due);
        if (due.length < BATCH) break;
      }
    } finally {
      this.arm();
    }
  }

  private fire(claims: ClaimRow[]): void {
    const now = this.now();
    const pages = new Map<string, ReturnType<typeof readPageContent>>();
    const people = new Set<string>();
    for (const claim of claims) {
      if (!pages.has(claim.page_id))
        pages.set(claim.page_id, readPageContent(this.db, claim.page_id, now));
      const page = pages.get(claim.page_id) ?? null;
      const chip = page ? findChip(page.content, claim.reminder_id) : null;
      this.db.transaction(() => {
        if (!chip || !canRead(this.db, claim.page_id, claim.user_id))
          return dropClaim(this.db, claim);
        const chipAt = Date.parse(chip.at);
        if (chipAt > now) return rearm(this.db, claim, chipAt);
        const made = addNotification(
          this.db,
          {
            userId: claim.user_id,
            kind: "reminder",
            pageId: claim.page_id,
            excerpt: claim.text,
            reminder: { id: claim.reminder_id, at: chipAt },
          },
          now,
        );
        markFired(this.db, claim, now);
        if (made) people.add(claim.user_id);
      })();
    }
    people.forEach((userId) => this.notified(userId));
  }

  private arm(): void {
    this.clear();
    if (this.stopped) return;
    const next = nextDueAt(this.db);
    if (next === null) return;
    const wait = Math.min(Math.max(next - this.now(), 0), MAX_SLEEP_MS);
    this.timer = this.timers.setTimeout(() => this.tick(), wait);
  }

  private clear(): void {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
  }
}
