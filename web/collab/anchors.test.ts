// @vitest-environment node
import {
  $getNodeByKey,
  $isElementNode,
  $getRoot,
  $getSelection,
  $isTextNode,
  type TextNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import {
  $anchorFromPoints,
  $anchorFromSelection,
  $blockAnchor,
  $resolveAnchor,
  $resolveBlockAnchor,
} from "./anchors";
import { $fixtureNode, boundEditor, setBlocks, type BoundEditor } from "./docFixtures";
import type { Anchor } from "./suggestionDraft";

function $text(block = 0): TextNode {
  const parent = $getRoot().getChildAtIndex(block);
  const node = $isElementNode(parent) ? parent.getFirstDescendant() : null;
  if (!$isTextNode(node)) throw new Error("no text");
  return node;
}

/** The anchor of characters from..to of the first block's text. */
function anchorOn(page: BoundEditor, from: number, to: number): Anchor | null {
  return page.editor.getEditorState().read(() => {
    const key = $text().getKey();
    return $anchorFromPoints(
      page.handle.binding,
      { key, offset: from, type: "text" },
      { key, offset: to, type: "text" },
    );
  });
}

/** The text an anchor covers now ("" when collapsed, null when it does not resolve). */
function quoteOf(page: BoundEditor, anchor: unknown): string | null {
  return page.editor.getEditorState().read(() => {
    const resolved = $resolveAnchor(page.handle.binding, anchor);
    if (!resolved) return null;
    if (resolved.collapsed) return "";
    const node = $getNodeByKey(resolved.start.key);
    expect(resolved.end.key).toBe(resolved.start.key);
    return node!.getTextContent().slice(resolved.start.offset, resolved.end.offset);
  });
}

function edit(page: BoundEditor, change: () => void): void {
  page.editor.update(change, { discrete: true });
}

describe("comment anchors", () => {
  it.each<[string, (page: BoundEditor) => void, string, string]>([
    [
      "text typed before",
      (p) => edit(p, () => $text().spliceText(0, 0, "see ")),
      "see the quick fox",
      "quick",
    ],
    [
      "text typed right after the end",
      (p) => edit(p, () => $text().spliceText(9, 0, "est")),
      "the quickest fox",
      "quick",
    ],
    [
      "text typed right before the start",
      (p) => edit(p, () => $text().spliceText(4, 0, "very ")),
      "the very quick fox",
      "quick",
    ],
    [
      "a block added above",
      (p) => edit(p, () => $getRoot().getFirstChildOrThrow().insertBefore($fixtureNode("intro"))),
      "",
      "quick",
    ],
    ["the passage deleted", (p) => edit(p, () => $text().spliceText(3, 6, "")), "the fox", ""],
    ["its block deleted", (p) => setBlocks(p.editor, ["other"]), "", ""],
  ])("keeps its passage through %s", (_name, change, text, quote) => {
    const page = boundEditor();
    setBlocks(page.editor, ["the quick fox"]);
    const anchor = anchorOn(page, 4, 9);
    change(page);
    if (text) expect(page.editor.getEditorState().read(() => $text().getTextContent())).toBe(text);
    const resolved = quoteOf(page, anchor);
    expect(resolved === null ? "" : resolved).toBe(quote);
  });

  it("follows a peer's edits through the shared document", () => {
    const mine = boundEditor();
    setBlocks(mine.editor, ["the quick fox"]);
    const theirs = boundEditor(mine.doc);
    const anchor = anchorOn(mine, 4, 9);
    edit(theirs, () => $text().spliceText(0, 0, "Look: "));
    Y.applyUpdate(mine.doc, Y.encodeStateAsUpdate(theirs.doc));
    expect(quoteOf(mine, anchor)).toBe("quick");
    expect(quoteOf(theirs, anchor)).toBe("quick");
  });

  it("is the same made backwards or forwards", () => {
    const page = boundEditor();
    setBlocks(page.editor, ["the quick fox"]);
    const made: (Anchor | null)[] = [];
    for (const [anchor, focus] of [
      [4, 9],
      [9, 4],
    ] as const) {
      edit(page, () => {
        $text().select(anchor, focus);
        made.push($anchorFromSelection(page.handle.binding, $getSelection()));
      });
    }
    expect(made[0]).not.toBeNull();
    expect(made[1]).toEqual(made[0]);
  });

  it.each([null, "x", { start: 1, end: 2 }, { start: { type: null, tname: null, item: null } }])(
    "gives null for an anchor that does not parse: %j",
    (anchor) => {
      const page = boundEditor();
      setBlocks(page.editor, ["the quick fox"]);
      expect(quoteOf(page, anchor)).toBeNull();
    },
  );
});

describe("block anchors", () => {
  it("find their block after edits above and lose it when it goes", () => {
    const page = boundEditor();
    setBlocks(page.editor, ["one", "two"]);
    const anchor = page.editor
      .getEditorState()
      .read(() => $blockAnchor(page.handle.binding, $getRoot().getChildAtIndex(1)!.getKey()));
    const blockText = () =>
      page.editor.getEditorState().read(() => {
        const key = $resolveBlockAnchor(page.handle.binding, anchor);
        return key === null
          ? null
          : $getRoot()
              .getChildren()
              .find((n) => n.getKey() === key)
              ?.getTextContent();
      });
    edit(page, () => $getRoot().getFirstChildOrThrow().insertBefore($fixtureNode("zero")));
    edit(page, () => $text(2).spliceText(0, 0, "still "));
    expect(blockText()).toBe("still two");
    edit(page, () => $getRoot().getChildAtIndex(2)!.remove());
    expect(blockText()).toBeNull();
  });
});
