import { BODY_TIMEOUT_MS, REQUEST_TIMEOUT_MS, fetchText, withDeadline } from "./deadline";
import { TransportError } from "./transportError";
import { field, unvalidatedValue, type Unvalidated } from "./unvalidated";

/** Extra request headers, possibly produced later (the desktop's bearer token). */
export type HeaderSource = () => Record<string, string> | Promise<Record<string, string>>;

/** Settings of the server's JSON interface client. */
export interface HttpRequestOptions {
  baseUrl: string;
  headers?: HeaderSource;
  timeoutMs?: number;
  bodyTimeoutMs?: number;
  fetch?: typeof fetch;
}

/** One request to the server's JSON interface. */
export interface ApiRequest {
  method: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  body?: unknown;
  signal?: AbortSignal;
  timeoutMs?: number;
}

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

function parseOrNull(text: string): unknown {
  if (text === "") return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** Sends one request and classifies its outcome; gives the parsed JSON reply (undefined for 204). */
export async function apiRequest(
  options: HttpRequestOptions,
  path: string,
  request: ApiRequest,
): Promise<Unvalidated> {
  const deadline = request.timeoutMs ?? options.timeoutMs ?? REQUEST_TIMEOUT_MS;
  let response: Response;
  let text: string;
  try {
    const extra = options.headers
      ? await withDeadline(Promise.resolve(options.headers()), deadline)
      : {};
    ({ response, text } = await fetchText(
      options.baseUrl + path,
      {
        method: request.method,
        credentials: "include",
        headers: { "content-type": "application/json", ...extra },
        ...(request.body === undefined ? {} : { body: JSON.stringify(request.body) }),
        ...(request.signal ? { signal: request.signal } : {}),
      },
      {
        timeoutMs: deadline,
        bodyTimeoutMs: options.bodyTimeoutMs ?? BODY_TIMEOUT_MS,
        fetch: options.fetch,
      },
    ));
  } catch (error) {
    if (request.signal?.aborted) throw error;
    throw new TransportError("network", messageOf(error, "Network error"));
  }
  const { status } = response;
  if (status === 204) return unvalidatedValue(undefined);
  if (status >= 200 && status < 300) {
    try {
      return unvalidatedValue(JSON.parse(text));
    } catch (error) {
      throw new TransportError("server", messageOf(error, "Bad JSON"), status);
    }
  }
  const body = parseOrNull(text);
  const message = field(body, "message");
  throw new TransportError(
    status === 401 ? "auth" : status >= 500 ? "server" : "rejected",
    typeof message === "string" ? message : `HTTP ${status}`,
    status,
    body,
  );
}
