import { realTimers, type Timers } from "../../sync/timers";

/** A sender that passes on at most one value per interval, always the latest one. */
export interface ThrottledSender<T> {
  (value: T): void;
  /** Sends a waiting value now. */
  flush(): void;
}

/** Sends each value at most once per `intervalMs`, replacing a waiting value with a newer one. */
export function throttleLatest<T>(
  send: (value: T) => void,
  intervalMs: number,
  timers: Pick<Timers, "setTimeout" | "clearTimeout"> = realTimers,
  now: () => number = Date.now,
): ThrottledSender<T> {
  let waiting: { value: T } | null = null;
  let timer: unknown = null;
  let lastSent = -Infinity;

  const flush = (): void => {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
    if (waiting === null) return;
    const { value } = waiting;
    waiting = null;
    lastSent = now();
    send(value);
  };

  const throttled = (value: T): void => {
    const first = waiting === null;
    waiting = { value };
    if (first && timer === null) {
      timer = timers.setTimeout(flush, Math.max(0, intervalMs - (now() - lastSent)));
    }
  };
  throttled.flush = flush;
  return throttled;
}
