/** Most attempts at importing one image by address. */
export const IMAGE_FETCH_ATTEMPTS = 6;
/** Wait after the server says too many requests. */
export const RATE_LIMITED_WAIT_MS = 10_000;
/** Wait after an early network failure. */
export const NETWORK_RETRY_WAIT_MS = 5_000;

function statusOf(error: unknown): number | undefined {
  const status = (error as { status?: unknown } | null)?.status;
  return typeof status === "number" ? status : undefined;
}

function isNetworkFailure(error: unknown): boolean {
  return (error as { kind?: unknown } | null)?.kind === "network";
}

/** Runs an image import request with retries; its answer (empty when none), or null when it failed for good. */
export async function fetchImageUrl<A, R>(
  request: (args: A) => Promise<R | null | undefined>,
  args: A,
  sleep: (ms: number) => Promise<void> = (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
): Promise<R | Record<string, never> | null> {
  for (let attempt = 1; attempt <= IMAGE_FETCH_ATTEMPTS; attempt += 1) {
    try {
      return (await request(args)) ?? {};
    } catch (error) {
      if (attempt === IMAGE_FETCH_ATTEMPTS) return null;
      if (statusOf(error) === 429) await sleep(RATE_LIMITED_WAIT_MS);
      else if (isNetworkFailure(error) && attempt <= 2) await sleep(NETWORK_RETRY_WAIT_MS);
      else return null;
    }
  }
  return null;
}
