import type { BetterAuthRateLimitStorage } from "better-auth";

interface Bucket {
  count: number;
  windowStart: number;
}

/**
 * Fixed-window request counts held by this server instance. Buckets whose window ended are
 * dropped as the map grows, so a flood of addresses cannot grow it for good.
 */
export function createRateLimitStore(
  now: () => number,
  pruneAbove = 10_000,
): BetterAuthRateLimitStorage {
  const buckets = new Map<string, Bucket & { windowMs: number }>();
  const prune = (at: number) => {
    for (const [key, bucket] of buckets) {
      if (at - bucket.windowStart >= bucket.windowMs) buckets.delete(key);
    }
  };
  return {
    async consume(key, rule) {
      const at = now();
      const windowMs = rule.window * 1000;
      const bucket = buckets.get(key);
      if (!bucket || at - bucket.windowStart >= windowMs) {
        if (buckets.size >= pruneAbove) prune(at);
        buckets.set(key, { count: 1, windowStart: at, windowMs });
        return { allowed: true, retryAfter: null };
      }
      if (bucket.count >= rule.max) {
        return {
          allowed: false,
          retryAfter: Math.ceil((bucket.windowStart + windowMs - at) / 1000),
        };
      }
      bucket.count += 1;
      return { allowed: true, retryAfter: null };
    },
  };
}
