// @vitest-environment node
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { $getRoot } from "lexical";
import { $fixtureNode, boundEditor, setBlocks, type FixtureBlock } from "./docFixtures";
import { diffDocs } from "./suggestionDiff";
import { displaySuggestionText, suggestionLabel } from "./suggestionText";
import { flattenDoc, OBJECT_CHAR } from "./pageTokens";
import { matchDrafts } from "./draftMatching";
import type { SuggestionDraft } from "./suggestionDraft";

function diff(base: FixtureBlock[], fork: FixtureBlock[]): SuggestionDraft[] {
  const a = boundEditor();
  setBlocks(a.editor, base);
  const b = boundEditor(a.doc);
  setBlocks(b.editor, fork);
  return diffDocs(a.doc, b.doc);
}

const brief = (drafts: SuggestionDraft[]) => drafts.map((d) => [d.kind, d.quote, d.text]);

describe("diffDocs", () => {
  it.each<[string, FixtureBlock[], FixtureBlock[], [string, string, string][]]>([
    ["identical pages", ["one two", "three"], ["one two", "three"], []],
    ["one word replaced", ["the quick fox"], ["the slow fox"], [["replace", "quick", "slow"]]],
    ["a word and a space inserted", ["the fox"], ["the red fox"], [["insert", "", "red "]]],
    ["a word deleted", ["the red fox"], ["the fox"], [["delete", "red ", ""]]],
    [
      "two words across one space merge",
      ["a quick brown fox"],
      ["a slow grey fox"],
      [["replace", "quick brown", "slow grey"]],
    ],
    [
      "two words across a block break stay apart",
      ["a quick", "brown fox"],
      ["a slow", "grey fox"],
      [
        ["replace", "quick", "slow"],
        ["replace", "brown", "grey"],
      ],
    ],
    ["a new paragraph", ["one"], ["one", "two"], [["insert", "", "\ntwo"]]],
    ["an image alone is no suggestion", ["one"], ["one", "[image]"], []],
    [
      "text inside a link",
      [{ before: "see ", link: "the docs", after: " now" }],
      [{ before: "see ", link: "the guide", after: " now" }],
      [["replace", "docs", "guide"]],
    ],
    ["surrogate pairs stay whole", ["go 😀 now"], ["go 😎 now"], [["replace", "😀", "😎"]]],
  ])("%s", (_name, base, fork, expected) => {
    expect(brief(diff(base, fork))).toEqual(expected);
  });

  it("anchors an insertion as a collapsed range at the token it goes before", () => {
    const [draft] = diff(["the fox"], ["the red fox"]);
    expect(draft?.anchor.start).toEqual(draft?.anchor.end);
    expect(draft?.fork.start).not.toEqual(draft?.fork.end);
  });

  it("anchors a replacement with start tied forwards and end tied backwards", () => {
    const [draft] = diff(["the quick fox"], ["the slow fox"]);
    expect((draft?.anchor.start as { assoc: number }).assoc).toBe(0);
    expect((draft?.anchor.end as { assoc: number }).assoc).toBe(-1);
  });

  it("flattens objects, links and blocks into tokens", () => {
    const { editor, doc } = boundEditor();
    setBlocks(editor, ["a b", { before: "x ", link: "y", after: "" }, "[image]"]);
    expect(flattenDoc(doc).map((t) => t.text)).toEqual([
      "\n",
      "a",
      " ",
      "b",
      "\n",
      "x",
      " ",
      "y",
      "\n",
      OBJECT_CHAR,
    ]);
  });

  it("gives one large change instead of none when the pages share nothing", () => {
    const words = (prefix: string) =>
      Array.from({ length: 300 }, (_, i) => `${prefix}${i}`).join(" ");
    const drafts = diff([words("a")], [words("b")]);
    expect(drafts).toHaveLength(1);
    expect(drafts[0]?.kind).toBe("replace");
  });

  it("leaves out changes longer than the limit", () => {
    expect(diff(["x"], ["x", "y".repeat(5001)])).toEqual([]);
  });
});

describe("displaySuggestionText", () => {
  it.each([
    ["\nfirst\n\nsecond\n", 80, "first ↵ second"],
    ["\n", 80, "↵"],
    ["a".repeat(100), 80, `${"a".repeat(79)}…`],
    [`x${OBJECT_CHAR}y`, 80, "x[block]y"],
  ])("%j (max %i)", (text, max, shown) => {
    expect(displaySuggestionText(text, max)).toBe(shown);
  });

  it("labels each kind", () => {
    expect(suggestionLabel("insert", "", "new")).toBe("Add: “new”");
    expect(suggestionLabel("delete", "old", "")).toBe("Delete: “old”");
    expect(suggestionLabel("replace", "old", "new")).toBe("Replace “old” with “new”");
  });
});

describe("matchDrafts", () => {
  const anchor = (n: number) => ({ start: { n }, end: { n: n + 1 } });
  const draft = (n: number, text: string): SuggestionDraft => ({
    kind: "insert",
    anchor: anchor(n),
    quote: "",
    text,
    fork: anchor(n),
  });

  it("matches by anchor first, then by text, using each suggestion once", () => {
    const stored = [
      { id: "s1", kind: "insert" as const, anchor: anchor(9), quote: "", text: "moved" },
      { id: "s2", kind: "insert" as const, anchor: anchor(1), quote: "", text: "old" },
    ];
    const matched = matchDrafts([draft(1, "new"), draft(5, "moved"), draft(7, "moved")], stored);
    expect(matched.map((s) => s?.id ?? null)).toEqual(["s2", "s1", null]);
  });
});

it("keeps an anchor on its word when the base is edited elsewhere", () => {
  const a = boundEditor();
  setBlocks(a.editor, ["the quick fox"]);
  const b = boundEditor(a.doc);
  setBlocks(b.editor, ["the slow fox"]);
  const [draft] = diffDocs(a.doc, b.doc);
  a.editor.update(() => $getRoot().getFirstChildOrThrow().insertBefore($fixtureNode("intro")), {
    discrete: true,
  });
  const start = Y.createAbsolutePositionFromRelativePosition(
    Y.createRelativePositionFromJSON(draft!.anchor.start),
    a.doc,
  );
  expect(start?.type.toString()).toContain("quick");
  expect(flattenDoc(a.doc)[0]?.text).toBe("\n");
});
