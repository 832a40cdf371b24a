import type { Timers } from "../../sync/timers";

/** A queue that sends what it collected once, a fixed time after the first item arrived. */
export interface DelayedBatch<T> {
  push(item: T): void;
  flush(): void;
  clear(): void;
}

/** Collects items and hands them over together `delayMs` after the first; `flush` hands them over now. */
export function createDelayedBatch<T>(
  delayMs: number,
  send: (items: T[]) => void,
  timers: Pick<Timers, "setTimeout" | "clearTimeout">,
): DelayedBatch<T> {
  let items: T[] = [];
  let timer: unknown = null;
  const stop = () => {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
  };
  const flush = () => {
    stop();
    if (items.length === 0) return;
    const batch = items;
    items = [];
    send(batch);
  };
  return {
    push(item) {
      items.push(item);
      if (timer === null) timer = timers.setTimeout(flush, delayMs);
    },
    flush,
    clear() {
      stop();
      items = [];
    },
  };
}
