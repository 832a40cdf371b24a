import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TransportError } from "../../sync/transportError";
import type { ModelInfo } from "./modelInfo";
import { SemanticSearch, type SemanticSearchDeps } from "./semanticSearchService";
import { VectorIndex } from "./vectorIndex";

const SHA = "a".repeat(64);
const model = { sha256: SHA, dims: 4 } as ModelInfo;

function setup(
  overrides: Partial<SemanticSearchDeps> = {},
  availability: "unknown" | "on" | "off" = "on",
) {
  const index = new VectorIndex();
  index.set({
    id: "cars",
    seq: 1,
    model: "m",
    dims: 4,
    vectors: Int8Array.of(100, 0, 0, 0),
    starts: [3],
    ends: [40],
    headings: [""],
  });
  const serverSignals: AbortSignal[] = [];
  const deps: SemanticSearchDeps = {
    vectorSync: { getState: () => ({ availability, model }), index },
    embedder: {
      status: () => ({ state: "ready" }),
      embedQuery: vi.fn(async () => Float32Array.of(1, 0, 0, 0)),
    },
    serverSearch: vi.fn((_q: string, signal: AbortSignal) => {
      serverSignals.push(signal);
      return new Promise<unknown>(() => {});
    }),
    online: () => true,
    deviceModel: () => SHA,
    enabled: () => true,
    log: vi.fn(),
    ...overrides,
  };
  return { search: new SemanticSearch(deps), deps, serverSignals };
}

const run = (search: SemanticSearch, q = "automobile") =>
  search.search(q, { signal: new AbortController().signal, skip: () => false });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("SemanticSearch", () => {
  it("asks nothing for a query under three characters", () => {
    const { search, deps } = setup();
    expect(run(search, " ab ")).toBeNull();
    expect(deps.serverSearch).not.toHaveBeenCalled();
  });

  it("lets a slow server lose to the device, and aborts it", async () => {
    const { search, serverSignals } = setup();
    const answer = run(search)!;
    await vi.advanceTimersByTimeAsync(799);
    expect(serverSignals[0]!.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(101);
    await expect(answer).resolves.toMatchObject({
      source: "device",
      hits: [{ id: "cars", start: 3, end: 40 }],
    });
    expect(serverSignals[0]!.aborted).toBe(true);
  });

  it("takes the server's answer when it comes first, keeping only strong hits", async () => {
    const serverSearch = vi.fn(async () => ({
      results: [
        { id: "a", score: 0.9, snippet: "<b>x</b>", title: "A", icon: null },
        { id: "b", score: 0.86, snippet: "", title: "B", icon: "🚗" },
        { id: "c", score: 0.83, snippet: "", title: "C", icon: null },
      ],
    }));
    const { search, deps } = setup({ serverSearch });
    await expect(run(search)).resolves.toMatchObject({
      source: "server",
      hits: [
        { id: "a", snippet: "<b>x</b>" },
        { id: "b", icon: "🚗" },
      ],
    });
    expect(deps.embedder!.embedQuery).not.toHaveBeenCalled();
  });

  it.each([
    ["not checked yet", "unknown"],
    ["off", "off"],
  ] as const)(
    "asks the server nothing while its search by meaning is %s",
    async (_name, availability) => {
      const { search, deps } = setup({}, availability);
      await expect(run(search)).resolves.toMatchObject({ source: "device" });
      expect(deps.serverSearch).not.toHaveBeenCalled();
      const offline = setup({ deviceModel: () => "b".repeat(64) }, availability);
      expect(offline.search.available()).toBe(false);
      expect(run(offline.search)).toBeNull();
      expect(offline.deps.serverSearch).not.toHaveBeenCalled();
    },
  );

  it.each([429, 503])("goes to the device alone for ten seconds after a %s", async (status) => {
    const serverSearch = vi.fn(async () => {
      throw new TransportError(status === 429 ? "rejected" : "server", "not now", status);
    });
    const { search } = setup({ serverSearch });
    await expect(run(search)).resolves.toMatchObject({ source: "device" });
    expect(serverSearch).toHaveBeenCalledTimes(1);
    await expect(run(search, "automobiles")).resolves.toMatchObject({ source: "device" });
    expect(serverSearch).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10_000);
    void run(search);
    expect(serverSearch).toHaveBeenCalledTimes(2);
  });

  it("counts the device not ready when the kept model is not the server's", async () => {
    const { search } = setup({ deviceModel: () => "b".repeat(64), online: () => false });
    expect(search.available()).toBe(false);
    expect(run(search)).toBeNull();
  });
});
