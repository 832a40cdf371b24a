import { bench, describe } from "vitest";
import { MB, MediaCache } from "./mediaCache";
import { MediaResolver } from "./mediaResolver";
import type { ResolvedMedia } from "./resolvedMedia";
import { memoryBytes, memoryMeta } from "./testDoubles";

const record = (id: string): ResolvedMedia => ({
  id,
  kind: "image",
  mime: "image/png",
  status: "ready",
  url: `https://s/${id}?size=2048`,
  expiresAt: null,
  posterUrl: null,
  filename: id,
  size: 2048,
  variant: null,
  transcodeStatus: null,
});

describe("media session", () => {
  bench("1,000 images through the cache", async () => {
    const cache = new MediaCache(memoryBytes(), memoryMeta(), 500 * MB);
    for (let i = 0; i < 1000; i += 1) await cache.ensure(record(`m${i}`), "view");
    for (let i = 0; i < 1000; i += 1) await cache.get(`m${i}`);
    await cache.close();
  });

  bench("1,000 ids resolved in batches of 100", async () => {
    const resolver = new MediaResolver((ids) => Promise.resolve(ids.map(record)));
    await Promise.all(Array.from({ length: 1000 }, (_, i) => resolver.resolve(`m${i}`)));
  });
});
