import { describe, expect, it } from "vitest";
import { CHUNK_MAX_CHARS, chunkText } from "../src/embeddings/chunkText.js";
import { quantize } from "../src/embeddings/quantize.js";

describe("chunkText", () => {
  it("starts a chunk at each heading and keeps ranges into the plain text", () => {
    const plain = "Intro line\n\nCars\nA car has wheels.\nIt drives.\n\nBoats\nA boat floats.";
    const markdown =
      "Intro line\n\n## Cars\n\nA car has wheels.\nIt drives.\n\n### Boats ##\n\nA boat floats.";
    const chunks = chunkText(plain, markdown);
    expect(chunks.map(({ heading, text }) => [heading, text])).toEqual([
      ["", "Intro line"],
      ["Cars", "A car has wheels.\nIt drives."],
      ["Boats", "A boat floats."],
    ]);
    for (const chunk of chunks) expect(plain.slice(chunk.start, chunk.end)).toBe(chunk.text);
  });

  it("splits long text within the size, at spaces, covering every word", () => {
    const words = Array.from({ length: 900 }, (_, i) => `w${i}`);
    const plain = `${words.slice(0, 300).join(" ")}\n${words.slice(300).join(" ")}`;
    const chunks = chunkText(plain, plain);
    expect(chunks.length).toBeGreaterThan(2);
    for (const chunk of chunks) {
      expect(chunk.end - chunk.start).toBeLessThanOrEqual(CHUNK_MAX_CHARS);
      expect(chunk.text).toMatch(/^w\d+/);
      expect(chunk.text).toMatch(/w\d+$/);
    }
    expect(chunks.flatMap((chunk) => chunk.text.split(/\s+/))).toEqual(words);
  });

  it("gives no chunks for blank text", () => {
    expect(chunkText(" \n\n  ", "")).toEqual([]);
  });
});

describe("quantize", () => {
  it("scales the largest value to 127 and keeps zero vectors zero", () => {
    expect(Array.from(quantize(Float32Array.of(0.5, -1, 0.25, 9), 3))).toEqual([64, -127, 32]);
    expect(Array.from(quantize(new Float32Array(2), 2))).toEqual([0, 0]);
  });
});
