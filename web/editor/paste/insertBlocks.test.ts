// @vitest-environment node
import {
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isTextNode,
  type LexicalEditor,
} from "lexical";
import { describe, expect, it } from "vitest";
import { edit, read, rootJSON } from "../test-support/editorHarness";
import { $insertBlocksAtSelection } from "./insertBlocks";
import { $markdownPasteNodes } from "./markdownPasteBlocks";

type Caret = "end" | "start" | "middle of the second block" | "across the first two blocks";

function $placeCaret(caret: Caret): void {
  const root = $getRoot();
  if (caret === "end") root.selectEnd();
  else if (caret === "start") root.selectStart();
  else {
    const texts = root.getAllTextNodes();
    const [first, second] = texts;
    if (!first || !second) throw new Error("the page needs two texts");
    if (caret === "middle of the second block") second.select(2, 2);
    else {
      const selection = first.select(1, 1);
      selection.focus.set(second.getKey(), 2, "text");
    }
  }
}

function pasted(page: string, caret: Caret, markdown: string, fast: boolean): LexicalEditor {
  const editor = edit(() => {
    $getRoot().append(...$markdownPasteNodes(page));
    $placeCaret(caret);
  });
  edit(() => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) throw new Error("no caret");
    const nodes = $markdownPasteNodes(markdown);
    if (fast) $insertBlocksAtSelection(selection, nodes);
    else selection.insertNodes(nodes);
  }, editor);
  return editor;
}

function caretOf(editor: LexicalEditor): string {
  return read(editor, () => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return "none";
    const point = (p: typeof selection.anchor) => {
      const node = p.getNode();
      const text = $isTextNode(node) || $isElementNode(node) ? node.getTextContent() : "";
      return `${p.type}:${p.offset}:${text}`;
    };
    return `${point(selection.anchor)} / ${point(selection.focus)}`;
  });
}

const PAGES = {
  "one empty paragraph": "",
  prose: "First words here\n\nSecond block of text\n\nThird one",
  "a list and a heading": "- one item\n- two items\n\n## A heading title",
};

const PASTES = {
  "two paragraphs": "Pasted start\n\nPasted end",
  "paragraphs around other blocks":
    "Pasted start\n\n- a\n- b\n\n> quote\n\n```\ncode\n```\n\nPasted end",
  "a heading, prose and a table": "# Title\n\nSome prose\n\n| a | b |\n| - | - |\n| 1 | 2 |",
  "a list first, a paragraph last": "- x\n- y\n\nmiddle\n\nlast words",
};

describe("$insertBlocksAtSelection", () => {
  const cases = Object.entries(PAGES).flatMap(([pageName, page]) =>
    Object.entries(PASTES).flatMap(([pasteName, markdown]) =>
      (["end", "start", "middle of the second block", "across the first two blocks"] as const)
        .filter((caret) => page !== "" || caret === "end" || caret === "start")
        .map((caret) => [`${pasteName} into ${pageName} at its ${caret}`, page, caret, markdown]),
    ),
  ) as [string, string, Caret, string][];

  it.each(cases)("gives what insertNodes gives: %s", (_, page, caret, markdown) => {
    const slow = pasted(page, caret, markdown, false);
    const fast = pasted(page, caret, markdown, true);
    expect(rootJSON(fast)).toEqual(rootJSON(slow));
    expect(caretOf(fast)).toBe(caretOf(slow));
  });
});
