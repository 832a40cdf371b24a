/** Jitter added on top of a back-off delay: random in [0, 1) scaled to at most 1000 ms or a quarter of the delay. */
export function jitterMs(delayMs: number, random: number): number {
  return Math.floor(random * Math.min(1000, delayMs / 4));
}

/** Exponential back-off for the n-th consecutive failure: base × 2^(n − 1), never above max. */
export function exponentialMs(failures: number, baseMs: number, maxMs: number): number {
  return Math.min(maxMs, baseMs * 2 ** (failures - 1));
}

/** Exponential back-off plus its jitter, as one delay in milliseconds. */
export function backoffDelay(
  failures: number,
  baseMs: number,
  maxMs: number,
  random: number,
): number {
  const delay = exponentialMs(failures, baseMs, maxMs);
  return delay + jitterMs(delay, random);
}
