// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import { SHORT_REQUEST_TIMEOUT_MS } from "../sync/deadline";
import { NO_SOCIAL, createAuthConfigReader } from "./authConfig";

afterEach(() => vi.useRealTimers());

/** A fetch that answers each call with the next of `answers`; "hang" never answers until aborted. */
function fakeFetch(answers: Array<"hang" | Response>) {
  const calls: Array<{ url: string; signal: AbortSignal | null | undefined }> = [];
  const fetch = (url: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    calls.push({ url: String(url), signal: init?.signal });
    const answer = answers.shift() ?? "hang";
    if (answer !== "hang") return Promise.resolve(answer);
    return new Promise((_resolve, reject) =>
      init?.signal?.addEventListener("abort", () => reject(init.signal?.reason)),
    );
  };
  return { fetch: fetch as typeof globalThis.fetch, calls };
}

describe("createAuthConfigReader", () => {
  it("gives up on a server that never answers at the short deadline, then asks again", async () => {
    vi.useFakeTimers();
    const { fetch, calls } = fakeFetch(["hang", Response.json({ google: true })]);
    const reader = createAuthConfigReader({ serverUrl: () => "https://s.example", fetch });
    let settled: unknown = "pending";
    void reader.read().then((value) => (settled = value));
    await vi.advanceTimersByTimeAsync(SHORT_REQUEST_TIMEOUT_MS - 1);
    expect(settled).toBe("pending");
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(NO_SOCIAL);
    expect(calls[0]?.url).toBe("https://s.example/api/auth-config");
    expect(calls[0]?.signal?.aborted).toBe(true);
    expect(reader.known()).toBeNull();
    expect(await reader.read()).toEqual({ google: true, apple: false });
    expect(reader.known()).toEqual({ google: true, apple: false });
  });

  it("shares one request between callers, keeps the answer and retries after a refusal", async () => {
    const { fetch, calls } = fakeFetch([
      new Response("no", { status: 503 }),
      Response.json({ apple: true }),
    ]);
    const reader = createAuthConfigReader({ serverUrl: () => "", fetch });
    expect(await Promise.all([reader.read(), reader.read()])).toEqual([NO_SOCIAL, NO_SOCIAL]);
    expect(await reader.read()).toEqual({ google: false, apple: true });
    expect(await reader.read()).toEqual({ google: false, apple: true });
    expect(calls).toHaveLength(2);
  });
});
