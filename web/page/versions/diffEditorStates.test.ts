import { describe, expect, it, vi } from "vitest";
import { diffEditorStates } from "./diffEditorStates";
import { ADDED_STYLE, REMOVED_STYLE } from "./diffStyles";
import { diffWords } from "./diffWords";
import { doc, image, link, list, para, paragraph, text } from "./diffFixtures";
import type { JsonNode } from "./editorJson";

/** A block's text runs as [text, mark] with mark "+", "-" or "". */
function runs(block: JsonNode): [string, string][] {
  const out: [string, string][] = [];
  const walk = (node: JsonNode) => {
    if (typeof node.text === "string") {
      const style = node.style ?? "";
      out.push([
        node.text,
        style.includes(REMOVED_STYLE) ? "-" : style.includes(ADDED_STYLE) ? "+" : "",
      ]);
    }
    node.children?.forEach(walk);
  };
  walk(block);
  return out;
}

describe("diffWords", () => {
  it.each([
    ["same words", "a b", "a b", [["eq", "a b"]]],
    [
      "one word swapped",
      "the quick fox",
      "the slow fox",
      [
        ["eq", "the "],
        ["del", "quick"],
        ["add", "slow"],
        ["eq", " fox"],
      ],
    ],
    [
      "space between changed words joins them",
      "one two",
      "three four",
      [
        ["del", "one two"],
        ["add", "three four"],
      ],
    ],
    ["from nothing", "", "new words", [["add", "new words"]]],
    ["to nothing", "old", "", [["del", "old"]]],
  ])("%s", (_, older, newer, expected) => {
    expect(diffWords(older, newer).map((o) => [o.op, o.text])).toEqual(expected);
  });
});

describe("diffEditorStates", () => {
  it("leaves identical states unmarked and counts nothing", () => {
    const state = doc(para("same text"), list("a", "b"));
    const result = diffEditorStates(state, structuredClone(state));
    expect(result).toMatchObject({ added: 0, removed: 0 });
    expect(result.state).toEqual(state);
  });

  it("marks every word as added when there is no older state, and leaves its input alone", () => {
    const newer = doc(para("two words"), para("three more words"));
    const before = structuredClone(newer);
    const result = diffEditorStates(null, newer);
    expect(result).toMatchObject({ added: 5, removed: 0 });
    expect(result.state.root.children!.flatMap(runs)).toEqual([
      ["two words", "+"],
      ["three more words", "+"],
    ]);
    expect(newer).toEqual(before);
  });

  it("shows a replaced word struck through, then the new word underlined", () => {
    const result = diffEditorStates(doc(para("the quick fox")), doc(para("the slow fox")));
    expect(result).toMatchObject({ added: 1, removed: 1 });
    expect(runs(result.state.root.children![0]!)).toEqual([
      ["the ", ""],
      ["quick", "-"],
      ["slow", "+"],
      [" fox", ""],
    ]);
  });

  it("puts a removed image back after the paragraph before it", () => {
    const result = diffEditorStates(
      doc(para("before"), image("m1"), para("after")),
      doc(para("before"), para("after")),
    );
    const blocks = result.state.root.children!;
    expect(blocks.map((b) => runs(b))).toEqual([
      [["before", ""]],
      [["Removed image", "-"]],
      [["after", ""]],
    ]);
    expect(blocks[1]!.children![0]!.format).toBe(2);
    // An image has no words of its own.
    expect(result).toMatchObject({ added: 0, removed: 0 });
  });

  it("keeps a removed middle list item inside its list, after its former predecessor", () => {
    const result = diffEditorStates(doc(list("one", "two", "three")), doc(list("one", "three")));
    const items = result.state.root.children![0]!.children!;
    expect(items.map((item) => runs(item))).toEqual([
      [["one", ""]],
      [["two", "-"]],
      [["three", ""]],
    ]);
    expect(result).toMatchObject({ added: 0, removed: 1 });
  });

  it("wraps a removed list item in its own list when the page no longer has a list there", () => {
    const result = diffEditorStates(doc(para("intro"), list("gone")), doc(para("intro")));
    const [, wrapper] = result.state.root.children!;
    expect(wrapper).toMatchObject({ type: "list", listType: "bullet" });
    expect(wrapper!.children!.map((item) => runs(item))).toEqual([[["gone", "-"]]]);
  });

  it("keeps a link around its equal and added text, and removed text outside it", () => {
    const older = doc(paragraph(text("see "), link("https://a.example", text("old docs"))));
    const newer = doc(paragraph(text("see "), link("https://a.example", text("new docs"))));
    const block = diffEditorStates(older, newer).state.root.children![0]!;
    expect(block.children!.map((c) => [c.type, runs(c)])).toEqual([
      ["text", [["see ", ""]]],
      ["text", [["old", "-"]]],
      [
        "link",
        [
          ["new", "+"],
          [" docs", ""],
        ],
      ],
    ]);
    expect(block.children![2]!.url).toBe("https://a.example");
  });

  it("marks nothing when only a format changed", () => {
    const result = diffEditorStates(
      doc(para("bold me")),
      doc(paragraph(text("bold me", { format: 1 }))),
    );
    expect(result).toMatchObject({ added: 0, removed: 0 });
    expect(runs(result.state.root.children![0]!)).toEqual([["bold me", ""]]);
  });

  it.each([
    [2000, true],
    [2001, false],
  ])("a rewrite of %i blocks builds a block table: %s", (size, builds) => {
    const sizes: number[] = [];
    vi.stubGlobal(
      "Uint16Array",
      class extends Uint16Array {
        constructor(length: number) {
          super(length);
          sizes.push(length);
        }
      },
    );
    const older = doc(...Array.from({ length: size }, (_, i) => para(`old ${i}`)));
    const newer = doc(...Array.from({ length: size }, (_, i) => para(`new ${i}`)));
    const result = diffEditorStates(older, newer);
    vi.unstubAllGlobals();
    expect(sizes.some((cells) => cells > size * size)).toBe(builds);
    // Either way each old block pairs with a new one and their words are compared.
    expect(result).toMatchObject({ added: size, removed: size });
    expect(result.state.root.children).toHaveLength(size);
  });
});
