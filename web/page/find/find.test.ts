import { describe, expect, it } from "vitest";
import { findMatches, keepCurrent, matchLabel, stepMatch } from "./findMatches";
import { foldText } from "./foldText";
import { jumpTerms, pickJumpTarget } from "./jumpTarget";

const found = (texts: string[], query: string) =>
  findMatches(texts, query).map((m) => texts[m.block]?.slice(m.start, m.end));

describe("folding", () => {
  it("maps every folded character back to its source range", () => {
    const folded = foldText("A  \te\u0301c");
    expect(folded.text).toBe("a \u00e9c");
    expect(folded.starts).toEqual([0, 1, 4, 6]);
    expect(folded.ends).toEqual([1, 4, 6, 7]);
  });

  it.each([
    ["case", ["Hello World"], "WORLD", ["World"]],
    ["Arabic diacritics", ["كَتَبَ"], "كتب", ["كَتَبَ"]],
    ["tatweel", ["كـتـب"], "كتب", ["كـتـب"]],
    ["alef forms", ["أحمد إلى"], "احمد الى", ["أحمد إلى"]],
    ["white space runs", ["one \n two"], "one two", ["one \n two"]],
    ["no overlaps", ["aaaa"], "aa", ["aa", "aa"]],
    ["title first, then blocks", ["plan", "a plan"], "plan", ["plan", "plan"]],
    ["accents kept", ["café"], "cafe", []],
    ["a query of spaces", ["a b"], "   ", []],
  ])("matches across %s", (_label, texts, query, expected) => {
    expect(found(texts, query)).toEqual(expected);
  });
});

describe("stepping", () => {
  const matches = [
    { block: 0, start: 0, end: 1 },
    { block: 2, start: 5, end: 6 },
    { block: 2, start: 9, end: 10 },
  ];

  it.each([
    [-1, 1, 0],
    [-1, -1, 2],
    [2, 1, 0],
    [0, -1, 2],
    [1, 1, 2],
  ] as const)("from %s by %s goes to %s", (current, direction, next) => {
    expect(stepMatch(current, 3, direction)).toBe(next);
  });

  it("keeps the first match at or after the previous one", () => {
    expect(keepCurrent(matches, { block: 2, start: 6, end: 7 })).toBe(2);
    expect(keepCurrent(matches, { block: 3, start: 0, end: 1 })).toBe(0);
    expect(keepCurrent(matches, null, 7)).toBe(2);
    expect(keepCurrent([], null)).toBe(-1);
    expect(stepMatch(-1, 0, 1)).toBe(-1);
  });

  it.each([
    [0, 0, "  ", ""],
    [-1, 0, "x", "No results"],
    [2, 12, "x", "3 of 12"],
  ])("labels %s of %s for %j as %j", (current, count, query, label) => {
    expect(matchLabel(current, count, query)).toBe(label);
  });
});

describe("jump targets", () => {
  const texts = ["Notes", "the budget was cut", "later the budget for travel grew"];

  it("prefers the occurrence the snippet's context names over an earlier plain hit", () => {
    const target = pickJumpTarget(texts, {
      query: "budget",
      snippet: "… later the <b>budget</b> for travel",
    });
    expect(target).toEqual({ block: 2, start: 10, end: 16 });
  });

  it("reads snippet marks as markers, not markup, and extends a hit to its word's end", () => {
    expect(jumpTerms({ query: "x", snippet: "a <b>Bud</b> <b>bud</b> <i>b</i>" })).toEqual(["bud"]);
    expect(pickJumpTarget(["budgets"], { query: "bud" })).toEqual({ block: 0, start: 0, end: 7 });
  });

  it("uses the query's terms, then the snippet's opening words as a phrase", () => {
    expect(jumpTerms({ query: '"Travel plans" Budget -cut' })).toEqual(["travel plans", "budget"]);
    const phrase = pickJumpTarget(["x", "we met on the terrace at noon"], {
      query: "zzz",
      snippet: "the terrace at <b>dusk</b>",
    });
    expect(phrase).toEqual({ block: 1, start: 10, end: 29 });
    expect(pickJumpTarget(texts, { query: "absent" })).toBeNull();
  });
});
