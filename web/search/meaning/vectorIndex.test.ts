import { describe, expect, it } from "vitest";
import { toBase64 } from "../../sync/base64";
import { pageVectorsFromFeed, type PageVectors } from "./pageVectors";
import { VectorIndex } from "./vectorIndex";

function page(id: string, chunks: number[][], dims = chunks[0]?.length ?? 4): PageVectors {
  return {
    id,
    seq: 1,
    model: "m",
    dims,
    vectors: Int8Array.from(chunks.flat()),
    starts: chunks.map((_, i) => i * 10),
    ends: chunks.map((_, i) => i * 10 + 9),
    headings: chunks.map((_, i) => `h${i}`),
  };
}

const vec = (...values: number[]) => toBase64(new Uint8Array(Int8Array.from(values).buffer));

describe("pageVectorsFromFeed", () => {
  it("orders chunks by index and drops those of the wrong length", () => {
    const result = pageVectorsFromFeed(
      {
        id: "p",
        seq: 3,
        model: "m",
        chunks: [
          { index: 2, vector: vec(-1, -2, -3, -4), start: 20, end: 29, heading: "c" },
          { index: 1, vector: vec(1, 2, 3), start: 10, end: 19, heading: "b" },
          { index: 0, vector: vec(5, 6, 7, 8), start: 0, end: 9, heading: "a" },
          { index: 3, vector: "not base64!", start: 30, end: 39, heading: "d" },
        ],
      },
      4,
    );
    expect(Array.from(result.vectors)).toEqual([5, 6, 7, 8, -1, -2, -3, -4]);
    expect(result).toMatchObject({ starts: [0, 20], ends: [9, 29], headings: ["a", "c"] });
  });
});

describe("VectorIndex", () => {
  it("finds each page's best chunk, filters and orders ties by id", () => {
    const index = new VectorIndex();
    index.set(
      page("b", [
        [0, 100, 0, 0],
        [100, 0, 0, 0],
      ]),
    );
    index.set(page("a", [[50, 0, 0, 0]]));
    index.set(page("c", [[0, 0, 100, 0]]));
    index.set(page("d", [[70, 70, 0, 0]]));
    const hits = index.search([1, 0, 0, 0], { minScore: 0.5 });
    expect(hits.map((hit) => [hit.id, hit.chunk, hit.start])).toEqual([
      ["a", 0, 0],
      ["b", 1, 10],
      ["d", 0, 0],
    ]);
    expect(hits[0]!.score).toBeCloseTo(1);
    expect(index.search([1, 0, 0, 0], { skip: (id) => id === "a", limit: 1 })[0]!.id).toBe("b");
    expect(index.chunkCount).toBe(5);
  });

  it("indexes only dimension counts that are positive multiples of 4", () => {
    const index = new VectorIndex();
    index.set(page("six", [[1, 2, 3, 4, 5, 6]]));
    index.set(page("ragged", [[1, 2, 3, 4]], 8));
    index.set(page("empty", []));
    expect(index.size).toBe(0);
    expect(index.search([1, 2, 3, 4, 5, 6])).toEqual([]);
  });

  it("replaces and removes pages, keeping the counts and the search in step", () => {
    const index = new VectorIndex();
    index.set(
      page("p", [
        [1, 0, 0, 0],
        [0, 1, 0, 0],
      ]),
    );
    expect(index.search([1, 0, 0, 0])).toHaveLength(1);
    index.set(page("p", [[0, 0, 0, 1]]));
    expect(index.chunkCount).toBe(1);
    expect(index.search([1, 0, 0, 0])[0]!.score).toBe(0);
    index.remove("p");
    expect([index.size, index.chunkCount, index.search([1, 0, 0, 0])]).toEqual([0, 0, []]);
  });
});
