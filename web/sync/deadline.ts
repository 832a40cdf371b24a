/** Deadline for the answer of an API request. */
export const REQUEST_TIMEOUT_MS = 15_000;
/** Deadline for reading an answer's body. */
export const BODY_TIMEOUT_MS = 60_000;
/** Deadline of the session check. */
export const SESSION_CHECK_TIMEOUT_MS = 8000;
/** Default deadline of `fetchText`. */
export const SHORT_REQUEST_TIMEOUT_MS = 8000;

/** A deadline expired. */
export class TimeoutError extends Error {
  override readonly name = "TimeoutError";
  constructor(ms: number) {
    super(`Timed out after ${ms} ms`);
  }
}

/** Settles as the promise does, or rejects with `makeError()` when `ms` pass first. */
export function withDeadline<T>(
  promise: Promise<T>,
  ms: number,
  makeError: () => Error = () => new TimeoutError(ms),
): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(makeError()), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

/** Deadlines and the fetch function of `fetchText`. */
export interface FetchTextOptions {
  timeoutMs?: number;
  /** The body's deadline, or a function of the answer (a large body may be given longer). */
  bodyTimeoutMs?: number | ((response: Response) => number);
  fetch?: typeof fetch;
}

/** Fetches a URL and reads its body, with one deadline for the answer and one for the body. */
export async function fetchBody<T>(
  url: string,
  init: RequestInit,
  options: FetchTextOptions,
  read: (response: Response) => Promise<T>,
): Promise<{ response: Response; body: T }> {
  const timeoutMs = options.timeoutMs ?? SHORT_REQUEST_TIMEOUT_MS;
  const doFetch = options.fetch ?? globalThis.fetch;
  const controller = new AbortController();
  const callerSignal = init.signal ?? undefined;
  const abortFromCaller = () => controller.abort(callerSignal?.reason);
  if (callerSignal?.aborted) controller.abort(callerSignal.reason);
  else callerSignal?.addEventListener("abort", abortFromCaller, { once: true });
  const expire = (ms: number) => () => {
    const error = new TimeoutError(ms);
    controller.abort(error);
    return error;
  };
  try {
    const response = await withDeadline(
      doFetch(url, { ...init, signal: controller.signal }),
      timeoutMs,
      expire(timeoutMs),
    );
    const bodyTimeoutMs =
      typeof options.bodyTimeoutMs === "function"
        ? options.bodyTimeoutMs(response)
        : (options.bodyTimeoutMs ?? timeoutMs);
    const body = await withDeadline(read(response), bodyTimeoutMs, expire(bodyTimeoutMs));
    return { response, body };
  } finally {
    callerSignal?.removeEventListener("abort", abortFromCaller);
  }
}

/** Fetches a URL and reads its body as text, with one deadline for the answer and one for the body. */
export async function fetchText(
  url: string,
  init: RequestInit = {},
  options: FetchTextOptions = {},
): Promise<{ response: Response; text: string }> {
  const { response, body } = await fetchBody(url, init, options, (answer) => answer.text());
  return { response, text: body };
}
