import { describe, expect, it } from "vitest";
import { fitScale, hitStroke, pickAnchorBlock, placeStroke, simplifyPoints } from "./inkGeometry";
import type { InkBlock } from "./inkGeometry";
import { outlinePath } from "./inkStyle";

const block = (key: string, index: number, top: number, fingerprint: string): InkBlock => ({
  key,
  index,
  top,
  bottom: top + 20,
  left: 48,
  fingerprint,
});

describe("placing a stroke", () => {
  const blocks = [block("a", 0, 0, "x"), block("b", 1, 30, "y"), block("c", 4, 90, "y")];
  const byKey = new Map(blocks.map((b) => [b.key, b]));

  it.each([
    ["at its anchor", "b", { fingerprint: "y", blockIndex: 9 }, { key: "b", y: 30, stale: false }],
    [
      "faded when its text changed",
      "a",
      { fingerprint: "y", blockIndex: 0 },
      { key: "a", stale: true },
    ],
    [
      "at the same text nearest its old index",
      null,
      { fingerprint: "y", blockIndex: 3 },
      { key: "c", stale: false },
    ],
    [
      "at the first of equally near twins",
      "gone",
      { fingerprint: "y", blockIndex: 2.5 },
      { key: "b" },
    ],
    ["nowhere without a twin", null, { fingerprint: "z", blockIndex: 0 }, null],
    ["nowhere without a fingerprint", "gone", { fingerprint: "", blockIndex: 0 }, null],
  ] as const)("draws %s", (_label, anchor, stroke, expected) => {
    const placed = placeStroke(stroke, anchor, blocks, byKey);
    if (expected === null) expect(placed).toBeNull();
    else expect(placed).toEqual(expect.objectContaining(expected));
  });

  it("anchors to the block under the pen, else the nearest, first on ties", () => {
    expect(pickAnchorBlock(blocks, 35)?.key).toBe("b");
    expect(pickAnchorBlock(blocks, 75)?.key).toBe("c");
    expect(pickAnchorBlock(blocks, 25)?.key).toBe("a");
    expect(pickAnchorBlock([], 5)).toBeNull();
  });
});

describe("stroke geometry", () => {
  it("thins points closer than the minimum but keeps both ends", () => {
    expect(
      simplifyPoints([
        [0, 0, 1],
        [0.5, 0, 1],
        [1, 0, 1],
        [1.2, 0, 1],
      ]),
    ).toEqual([
      [0, 0, 1],
      [1, 0, 1],
      [1.2, 0, 1],
    ]);
  });

  it.each([
    [408, 0.5],
    [2000, 1],
    [0, 1],
    [NaN, 1],
  ])("fits the sheet into %s", (width, scale) => {
    expect(fitScale(width)).toBe(scale);
  });

  it("hits within half the width plus the tolerance of any segment", () => {
    const line = [
      [0, 0, 1],
      [10, 0, 1],
    ] as const;
    expect(hitStroke(line, 4, 5, 4.9, 3)).toBe(true);
    expect(hitStroke(line, 4, 5, 5.1, 3)).toBe(false);
    expect(hitStroke(line, 4, 14.9, 0, 3)).toBe(true);
    expect(hitStroke([[0, 0, 1]], 2, 0, 2, 1)).toBe(true);
    expect(hitStroke([], 2, 0, 0, 1)).toBe(false);
  });

  it("writes an outline as a closed quadratic path with short numbers", () => {
    expect(outlinePath([[0, 0]])).toBe("");
    expect(
      outlinePath([
        [0, 0],
        [1.005, 2],
        [2, 0.333],
      ]),
    ).toBe("M 0 0 Q 0 0 0.5 1 1 2 1.5 1.17 2 0.33 1 0.17 Z");
  });
});
