// @vitest-environment node
import { $createHorizontalRuleNode } from "@lexical/extension";
import { $createHeadingNode } from "@lexical/rich-text";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { edit, read } from "../test-support/editorHarness";
import { $selectEditorEnd, $selectEditorStart } from "./focusEdges";

const hr = () => $createHorizontalRuleNode();
const p = (text: string) => $createParagraphNode().append($createTextNode(text));
const h = (text: string) => $createHeadingNode("h1").append($createTextNode(text));

/** The page as block types, with "|" where the collapsed caret sits in its block's text. */
function $pageWithCaret(): string {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return "no caret";
  const anchor = selection.anchor.getNode();
  return $getRoot()
    .getChildren()
    .map((block) => {
      const text = block.getTextContent().trim();
      if (block !== anchor && !block.isParentOf(anchor)) return `${block.getType()}(${text})`;
      const at = anchor === block ? 0 : selection.anchor.offset;
      return `${block.getType()}(${text.slice(0, at)}|${text.slice(at)})`;
    })
    .join(" ");
}

describe("focus at the page's edges", () => {
  it.each<[string, () => LexicalNode[], () => void, string]>([
    [
      "start: the first block's start",
      () => [h("Top"), p("end")],
      $selectEditorStart,
      "heading(|Top) paragraph(end)",
    ],
    [
      "start: a new line before an object block",
      () => [hr(), p("x")],
      $selectEditorStart,
      "paragraph(|) horizontalrule() paragraph(x)",
    ],
    ["start: a new line on an empty page", () => [], $selectEditorStart, "paragraph(|)"],
    [
      "end: the last block's end",
      () => [p("a"), p("end")],
      $selectEditorEnd,
      "paragraph(a) paragraph(end|)",
    ],
    [
      "end: a new line after an object block",
      () => [p("a"), hr()],
      $selectEditorEnd,
      "paragraph(a) horizontalrule() paragraph(|)",
    ],
  ])("%s", (_name, build, $select, expected) => {
    const editor = edit(() => $getRoot().append(...build()));
    edit($select, editor);
    expect(read(editor, $pageWithCaret)).toBe(expected);
  });
});
