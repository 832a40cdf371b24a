import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { decodePoints, encodePoints, MAX_STROKE_POINTS, type InkPoint } from "./inkPoints";
import {
  decodeStroke,
  encodeStroke,
  inkMap,
  pageHasInk,
  readStrokes,
  textFingerprint,
  type InkStroke,
} from "./inkStrokes";

const stroke = (over: Partial<InkStroke> = {}): Omit<InkStroke, "id"> => ({
  tool: "pen",
  color: "blue",
  width: 4,
  points: [[1, 2, 0.5]],
  anchor: new Uint8Array([1, 2]),
  fingerprint: "7aigaz",
  blockIndex: 2,
  author: "u1",
  createdAt: 1000,
  ...over,
});

describe("point bytes", () => {
  it("writes quarter points and pressure steps as zig-zag varint deltas", () => {
    expect([
      ...encodePoints([
        [0, 0, 0.5],
        [1.3, -0.2, 0.5],
      ]),
    ]).toEqual([1, 0, 0, 64, 10, 1, 0]);
  });

  it("reads back what it writes at quarter-point and 1/63 resolution", () => {
    const points: InkPoint[] = [
      [0, 0, 0],
      [812.25, 3000.5, 1],
      [-40.75, 17, 0.25],
      [100000, -100000, 2],
    ];
    const read = decodePoints(encodePoints(points)) ?? [];
    expect(read).toHaveLength(points.length);
    read.forEach(([x, y, p], index) => {
      const [ox, oy, op] = points[index] as InkPoint;
      expect(x).toBeCloseTo(ox, 5);
      expect(y).toBeCloseTo(oy, 5);
      expect(Math.abs(p - Math.min(1, op))).toBeLessThanOrEqual(1 / 126);
    });
  });

  it("keeps only the first points of a very long stroke", () => {
    const long = Array.from({ length: 6000 }, (_, i): InkPoint => [i, i, 0.5]);
    expect(decodePoints(encodePoints(long))).toHaveLength(MAX_STROKE_POINTS);
  });

  it.each([
    ["empty", []],
    ["version 2", [2, 0, 0, 64]],
    ["integers not in threes", [1, 0, 0]],
    ["a varint running past the end", [1, 0, 0, 200]],
    ["a varint too long", [1, 0, 0, 255, 255, 255, 255, 255, 255, 1]],
  ])("refuses %s", (_label, bytes) => {
    expect(decodePoints(Uint8Array.from(bytes))).toBeNull();
  });

  it("refuses a stroke with more points than any writer makes", () => {
    const bytes = new Uint8Array(1 + 3 * (MAX_STROKE_POINTS + 1));
    bytes[0] = 1;
    expect(decodePoints(bytes)).toBeNull();
  });
});

describe("stroke records", () => {
  it.each([
    [100, 64],
    [0.4, 1],
    [4.5, 5],
  ])("stores width %s as %s", (width, stored) => {
    expect(encodeStroke(stroke({ width })).w).toBe(stored);
  });

  it("reads bad members as their defaults and refuses what cannot be drawn", () => {
    const good = encodeStroke(stroke());
    expect(decodeStroke("a", { ...good, c: "purple", f: 3, u: null, i: "x", t: NaN })).toEqual(
      expect.objectContaining({ color: "ink", fingerprint: "", author: "", blockIndex: 0 }),
    );
    for (const bad of [
      null,
      [good],
      { ...good, k: "x" },
      { ...good, p: [1, 0, 0, 64] },
      { ...good, a: "anchor" },
      { ...good, w: Infinity },
      { ...good, p: Uint8Array.of(1) },
    ]) {
      expect(decodeStroke("a", bad)).toBeNull();
    }
  });

  it("reads valid strokes oldest first, ties by id, skipping invalid ones", () => {
    const doc = new Y.Doc();
    const ink = inkMap(doc);
    expect(pageHasInk(new Y.Doc())).toBe(false);
    ink.set("b", encodeStroke(stroke({ createdAt: 5 })));
    ink.set("a", encodeStroke(stroke({ createdAt: 5, tool: "highlighter" })));
    ink.set("c", encodeStroke(stroke({ createdAt: 1 })));
    ink.set("bad", { ...encodeStroke(stroke()), p: Uint8Array.of(2, 0, 0, 0) });
    const copy = new Y.Doc();
    Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
    expect(readStrokes(inkMap(copy)).map((s) => [s.id, s.tool])).toEqual([
      ["c", "pen"],
      ["a", "highlighter"],
      ["b", "pen"],
    ]);
    expect(pageHasInk(copy)).toBe(true);
  });

  it.each([
    ["", ""],
    ["abc", "7aigaz"],
  ])("fingerprints %j as %j", (text, print) => {
    expect(textFingerprint(text)).toBe(print);
  });
});
