import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toBase64 } from "../../sync/base64";
import { TransportError } from "../../sync/transportError";
import { openVectorStore } from "./vectorStore";
import { VectorSync } from "./vectorSync";
import { STATE_WAIT } from "../../test-support/stateWaits";

const record = (id: string) => ({
  enabled: true,
  id,
  repo: "r",
  file: "f",
  revision: "1",
  sha256: "c".repeat(64),
  size: 10,
  dims: 4,
  prompts: { query: "{query}" },
  urls: ["/m.gguf"],
});
const vector = toBase64(new Uint8Array(Int8Array.of(1, 2, 3, 4).buffer));
const page = (id: string, model: string) => ({
  id,
  seq: 1,
  model,
  chunks: [{ index: 0, vector, start: 0, end: 5, heading: "" }],
});

let user = 0;
async function setup(feed: (cursor: string) => unknown, model = () => record("m1")) {
  const store = await openVectorStore(`u${++user}`);
  const deps = {
    embeddingModel: vi.fn(async () => model()),
    embeddingChanges: vi.fn(async (cursor: string) => feed(cursor)),
    store,
    online: () => true,
    log: vi.fn(),
  };
  return { sync: new VectorSync(deps), deps, store };
}

// The fake database settles on setImmediate, which stays real.
beforeEach(() =>
  vi.useFakeTimers({
    toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"],
  }),
);
afterEach(() => vi.useRealTimers());

describe("VectorSync", () => {
  it("keeps the answer's pages, drops those of a foreign model, and stores the cursor", async () => {
    const { sync, store } = await setup(() => ({
      model: "m1",
      dims: 4,
      cursor: "7",
      hasMore: false,
      deleted: [],
      pages: [page("a", "m1"), page("b", "old")],
    }));
    await sync.run();
    expect([sync.index.has("a"), sync.index.has("b")]).toEqual([true, false]);
    expect(sync.getState()).toMatchObject({ availability: "on", modelId: "m1", pages: 1 });
    expect(await store.getMeta("cursor")).toBe("7");
    expect((await store.loadAll()).map((p) => p.id)).toEqual(["a"]);
  });

  it("clears everything and restarts at 0 when the server switches models", async () => {
    let id = "m1";
    const { sync, deps, store } = await setup(
      (cursor) => ({
        model: id,
        dims: 4,
        cursor: String(Number(cursor) + 1),
        hasMore: false,
        deleted: [],
        pages: [page(`${id}-page`, id)],
      }),
      () => record(id),
    );
    await sync.run();
    id = "m2";
    await vi.advanceTimersByTimeAsync(600_000);
    await sync.run();
    expect(deps.embeddingChanges).toHaveBeenLastCalledWith("0");
    expect((await store.loadAll()).map((p) => p.id)).toEqual(["m2-page"]);
    expect([sync.index.has("m1-page"), sync.index.has("m2-page")]).toEqual([false, true]);
  });

  it("turns off on a 503 and asks nothing for 30 minutes", async () => {
    const { sync, deps } = await setup(() => {
      throw new TransportError("server", "busy", 503);
    });
    await sync.run();
    expect(sync.getState().availability).toBe("off");
    await vi.advanceTimersByTimeAsync(1_799_000);
    await sync.run();
    expect(deps.embeddingModel).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1_000);
    await sync.run();
    expect(deps.embeddingModel).toHaveBeenCalledTimes(2);
  });

  it("carries out requests made soon after a run once, when the interval has passed", async () => {
    const empty = { model: "m1", dims: 4, cursor: "1", hasMore: false, deleted: [], pages: [] };
    const { sync, deps } = await setup(() => empty);
    await sync.run();
    await vi.advanceTimersByTimeAsync(5_000);
    sync.request();
    sync.request();
    await vi.advanceTimersByTimeAsync(14_999);
    expect(deps.embeddingChanges).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(deps.embeddingChanges).toHaveBeenCalledTimes(2), STATE_WAIT);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(deps.embeddingChanges).toHaveBeenCalledTimes(2);
  });
});
