// @vitest-environment node
import { bench, describe } from "vitest";
import * as Y from "yjs";
import { placeStroke, type InkBlock } from "./inkGeometry";
import { encodeStroke, inkMap, readStrokes, type InkStroke } from "./inkStrokes";

const STROKES = 1000;
const BLOCKS = 2000;
const blocks: InkBlock[] = Array.from({ length: BLOCKS }, (_, index) => ({
  key: String(index + 1),
  index,
  left: 48,
  top: 40 + index * 28,
  bottom: 64 + index * 28,
  fingerprint: `f${index % 300}`,
}));
const doc = new Y.Doc();
doc.transact(() => {
  for (let i = 0; i < STROKES; i++) {
    const points = Array.from(
      { length: 60 },
      (_, p) => [p * 3, 10 + Math.sin(p / 5) * 8, 0.5] as const,
    );
    inkMap(doc).set(
      `s${i}`,
      encodeStroke({
        tool: i % 5 === 0 ? "highlighter" : "pen",
        color: "ink",
        width: 4,
        points,
        anchor: new Uint8Array([1]),
        fingerprint: `f${i % 300}`,
        blockIndex: (i * 2) % BLOCKS,
        author: "u",
        createdAt: i,
      }),
    );
  }
});
const strokes: InkStroke[] = readStrokes(inkMap(doc));
// One stroke in ten has lost its block and falls back to the same text nearest its old index.
const anchors = strokes.map((stroke, i) => (i % 10 === 0 ? null : String(stroke.blockIndex + 1)));

// Target: placing 1,000 strokes among 2,000 blocks under 8 ms (done at most once a frame).
describe(`${STROKES} strokes over ${BLOCKS} blocks`, () => {
  bench("placing", () => {
    const byKey = new Map(blocks.map((block) => [block.key, block]));
    strokes.forEach((stroke, i) => placeStroke(stroke, anchors[i] ?? null, blocks, byKey));
  });
  bench("reading from the page document (only when the ink changes)", () => {
    readStrokes(inkMap(doc));
  });
});
