/** Wraps an async function so that calls with the same key share the running call's promise. */
export function singleFlight<A extends unknown[], R>(
  run: (...args: A) => Promise<R>,
  keyOf: (...args: A) => string,
): (...args: A) => Promise<R> {
  const running = new Map<string, Promise<R>>();
  return (...args: A) => {
    const key = keyOf(...args);
    const current = running.get(key);
    if (current) return current;
    const call = run(...args).finally(() => running.delete(key));
    running.set(key, call);
    return call;
  };
}
