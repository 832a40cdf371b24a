import * as Y from "yjs";
import { describe, expect, it } from "vitest";
import { DocumentCache, type LoadedDocument } from "../src/sync/documentCache.js";

const loaded = (bytes: number): LoadedDocument => ({
  doc: new Y.Doc(),
  seq: 1,
  logCount: 0,
  logBytes: 0,
  baseBytes: bytes,
});

function cacheOf(pinned: string[], limits: { count: number; bytes: number }) {
  let clock = 0;
  const cache = new DocumentCache(
    (id) => pinned.includes(id),
    () => clock,
    limits,
  );
  return { cache, tick: (ms: number) => (clock += ms) };
}

describe("the loaded-document cache", () => {
  it.each([
    ["too many documents", { count: 2, bytes: 1000 }, [10, 10, 10]],
    ["too many stored bytes", { count: 10, bytes: 250 }, [100, 100, 100]],
  ])("on %s drops the least recently used document that is not pinned", (_, limits, sizes) => {
    const { cache } = cacheOf(["a"], limits);
    cache.keep("a", loaded(sizes[0]!));
    cache.keep("b", loaded(sizes[1]!));
    cache.keep("c", loaded(sizes[2]!));
    expect(["a", "b", "c"].map((id) => cache.peek(id) !== undefined)).toEqual([true, false, true]);
  });

  it("drops documents idle past the limit unless they are pinned, and trims what a released pin left over", () => {
    const { cache, tick } = cacheOf(["held"], { count: 10, bytes: 1000 });
    cache.keep("held", loaded(1));
    cache.keep("idle", loaded(1));
    cache.keep("used", loaded(1));
    tick(20_000);
    cache.take("used");
    tick(20_000);
    cache.dropIdle(30_000);
    expect(["held", "idle", "used"].map((id) => cache.peek(id) !== undefined)).toEqual([
      true,
      false,
      true,
    ]);

    const pins = ["a", "b"];
    const small = new DocumentCache((id) => pins.includes(id), Date.now, { count: 1, bytes: 100 });
    small.keep("a", loaded(1));
    small.keep("b", loaded(1));
    pins.length = 0;
    small.dropIdle(60_000);
    expect(["a", "b"].map((id) => small.peek(id) !== undefined)).toEqual([false, true]);
  });
});
