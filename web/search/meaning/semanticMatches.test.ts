import { describe, expect, it } from "vitest";
import { chunkSnippet, semanticMatches, wantsSemantic } from "./semanticMatches";

const scored = (...scores: number[]) => scores.map((score, i) => ({ id: `p${i}`, score }));

describe("semanticMatches", () => {
  it.each([
    [
      [0.9, 0.86, 0.83],
      [0.9, 0.86],
    ],
    [[0.7, 0.64], [0.7]],
    [[0.6], []],
    [[], []],
  ])("keeps of %j the scores %j", (scores, kept) => {
    expect(semanticMatches(scored(...scores)).map((hit) => hit.score)).toEqual(kept);
  });
});

describe("wantsSemantic", () => {
  it("wants three characters after trimming", () => {
    expect([wantsSemantic("  ab "), wantsSemantic("abc")]).toEqual([false, true]);
  });
});

describe("chunkSnippet", () => {
  const words = Array.from({ length: 100 }, (_, i) => `word${i}`).join("  \n ");

  it("cuts a long chunk at a space and marks the cut", () => {
    const snippet = chunkSnippet(words, 0, 500)!;
    expect(snippet.endsWith("…")).toBe(true);
    expect(snippet.length).toBeLessThanOrEqual(181);
    expect(snippet).not.toMatch(/\s{2}|\n/);
    expect(words.replace(/\s+/g, " ").startsWith(snippet.slice(0, -1) + " ")).toBe(true);
  });

  it("cuts mid-word when no space lies in the second half", () => {
    const text = `${"a".repeat(50)} ${"b".repeat(300)}`;
    expect(chunkSnippet(text, 0, 351)).toBe(`${"a".repeat(50)} ${"b".repeat(129)}…`);
  });

  it.each([
    ["a short chunk whole", "  hello   there ", 0, 16, "hello there"],
    ["nothing for blank text", "      ", 0, 6, undefined],
    ["nothing for an empty range", "hello", 2, 2, undefined],
    ["nothing past the text", "hello", 5, 9, undefined],
    ["nothing for a negative start", "hello", -1, 3, undefined],
  ])("gives %s", (_, text, start, end, expected) => {
    expect(chunkSnippet(text, start, end)).toBe(expected);
  });
});
