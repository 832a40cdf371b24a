import { describe, expect, it } from "vitest";
import { buildSnippet } from "./snippet";
import { normalizeSearchText, parseSearchQuery, positiveWords, searchTokens } from "./searchText";

const shape = (text: string) => {
  const parsed = parseSearchQuery(text);
  const term = (t: { normalized: string[]; phrase: boolean }) =>
    (t.phrase ? '"' : "") + t.normalized.join(" ");
  return {
    groups: parsed.groups.map((group) => group.map(term)),
    excluded: parsed.excluded.map(term),
  };
};

describe("normalizeSearchText", () => {
  it.each([
    ["ＡＢＣ Café", "abc café"],
    ["مُحَمَّد", "محمد"],
    ["كتـــاب", "كتاب"],
    ["أحمد إسلام آمن ٱلله", "احمد اسلام امن الله"],
    ["مستشفى مدرسة", "مستشفي مدرسه"],
  ])("folds %s", (input, output) => expect(normalizeSearchText(input)).toBe(output));

  it("cuts text into words of letters, marks and digits", () => {
    expect(searchTokens("Hello, wörld! e-mail 42x")).toEqual([
      "hello",
      "wörld",
      "e",
      "mail",
      "42x",
    ]);
  });
});

describe("parseSearchQuery", () => {
  it.each<[string, { groups: string[][]; excluded: string[] }]>([
    [
      'design -sketch "release notes" or changelog',
      { groups: [["design"], ['"release notes', "changelog"]], excluded: ["sketch"] },
    ],
    ["-alpha -beta", { groups: [], excluded: ["alpha", "beta"] }],
    ["or alpha", { groups: [["alpha"]], excluded: [] }],
    ["alpha OR -beta gamma", { groups: [["alpha", "gamma"]], excluded: ["beta"] }],
    ["e-mail follow-up", { groups: [["e mail"], ["follow up"]], excluded: [] }],
    ["a - b", { groups: [["a"], ["b"]], excluded: [] }],
    ['"open ended', { groups: [['"open ended']], excluded: [] }],
    ["*** ^^ :", { groups: [], excluded: [] }],
    ["NEAR(a b) title:x", { groups: [["near a"], ["b"], ["title x"]], excluded: [] }],
  ])("reads %s", (query, expected) => expect(shape(query)).toEqual(expected));

  it("keeps 12 terms, 8 words a term, 64 characters a word and 500 characters a query", () => {
    const twenty = Array.from({ length: 20 }, (_, i) => `w${i}`).join(" ");
    expect(positiveWords(parseSearchQuery(twenty))).toHaveLength(12);
    const phrase = `"${Array.from({ length: 10 }, (_, i) => `p${i}`).join(" ")}"`;
    expect(parseSearchQuery(phrase).groups[0]?.[0]?.words).toHaveLength(8);
    expect(positiveWords(parseSearchQuery("x".repeat(100)))[0]).toHaveLength(64);
    const long = "a".repeat(499) + " zebra";
    expect(positiveWords(parseSearchQuery(long))).toEqual(["a".repeat(64)]);
    expect(parseSearchQuery("y".repeat(10_000)).groups).toHaveLength(1);
  });
});

describe("buildSnippet", () => {
  it.each([
    ["no terms", "alpha beta", [], null],
    ["no hit", "alpha beta", ["gamma"], null],
    ["a short line", "alpha  beta\tgamma", ["beta"], "alpha <b>beta</b> gamma"],
    [
      "a hit in the second paragraph",
      "first words here\n\nsecond para with Target word\nthird line",
      ["target"],
      "second para with <b>Target</b> word",
    ],
    [
      "a long line, cut on both sides",
      Array.from({ length: 40 }, (_, i) => (i === 10 ? "hit" : `w${i}`)).join(" "),
      ["hit"],
      "…w4 w5 w6 w7 w8 w9 <b>hit</b> w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 w21 w22 w23…",
    ],
    ["raw markup stays text", "a <img src=x> hit", ["hit"], "a <img src=x> <b>hit</b>"],
  ])("%s", (_, text, terms, expected) => expect(buildSnippet(text, terms)).toBe(expected));
});
