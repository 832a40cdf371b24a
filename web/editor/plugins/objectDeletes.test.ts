// @vitest-environment node
import { $createHorizontalRuleNode } from "@lexical/extension";
import { $createTableNodeWithDimensions } from "@lexical/table";
import {
  $createNodeSelection,
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isNodeSelection,
  $isRangeSelection,
  $setSelection,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { edit, outline, rootJSON } from "../test-support/editorHarness";
import { $deleteForwardIntoBlock, $removeSelectedObjects } from "./objectDeletes";

const shape = (editor: ReturnType<typeof edit>) => rootJSON(editor).map(outline).join(" ");

function $where(): string {
  const selection = $getSelection();
  if ($isNodeSelection(selection)) return `node:${selection.getNodes()[0]?.getType()}`;
  if (!$isRangeSelection(selection)) return "none";
  return `caret:${selection.anchor.getNode().getTextContent()}@${selection.anchor.offset}`;
}

describe("deleting selected object blocks", () => {
  it.each([
    ["backward goes to the end of the block before", true, "caret:before@6"],
    ["forward goes to the start of the block after", false, "caret:after@0"],
  ])("%s", (_name, backward, expected) => {
    let where = "";
    const editor = edit(() => {
      const rule = $createHorizontalRuleNode();
      $getRoot().append(
        $createParagraphNode().append($createTextNode("before")),
        rule,
        $createParagraphNode().append($createTextNode("after")),
      );
      const selection = $createNodeSelection();
      selection.add(rule.getKey());
      $setSelection(selection);
      expect($removeSelectedObjects(backward)).toBe(true);
      where = $where();
    });
    expect(shape(editor)).toBe("paragraph[text:before] paragraph[text:after]");
    expect(where).toBe(expected);
  });

  it("selects a neighbouring object block whole, and adds a paragraph when none is left", () => {
    let where = "";
    const editor = edit(() => {
      const rules: LexicalNode[] = [$createHorizontalRuleNode(), $createHorizontalRuleNode()];
      $getRoot().append(...rules);
      const selection = $createNodeSelection();
      selection.add(rules[1]?.getKey() ?? "");
      $setSelection(selection);
      $removeSelectedObjects(true);
      where = $where();
      $removeSelectedObjects(true);
    });
    expect(where).toBe("node:horizontalrule");
    expect(shape(editor)).toBe("paragraph[]");
  });
});

describe("Delete at the end of a paragraph", () => {
  it.each([
    [
      "an empty line before a divider goes and the divider is selected",
      "",
      "horizontalrule",
      "node:horizontalrule",
    ],
    [
      "a line with text stays and the divider is selected",
      "x",
      "paragraph[text:x] horizontalrule",
      "node:horizontalrule",
    ],
  ])("%s", (_name, text, after, where) => {
    let got = "";
    const editor = edit(() => {
      const line = $createParagraphNode();
      if (text) line.append($createTextNode(text));
      $getRoot().append(line, $createHorizontalRuleNode());
      line.selectEnd();
      expect($deleteForwardIntoBlock()).toBe(true);
      got = $where();
    });
    expect(shape(editor)).toBe(after);
    expect(got).toBe(where);
  });

  it("steps into the first cell of a following table", () => {
    let got = "";
    edit(() => {
      const line = $createParagraphNode();
      $getRoot().append(line, $createTableNodeWithDimensions(2, 2, false));
      line.selectEnd();
      expect($deleteForwardIntoBlock()).toBe(true);
      const selection = $getSelection();
      got = $isRangeSelection(selection)
        ? selection.anchor
            .getNode()
            .getParents()
            .map((node) => node.getType())
            .join(",")
        : "";
    });
    expect(got).toContain("tablecell");
  });

  it("leaves a caret inside the text to the framework", () => {
    edit(() => {
      const text = $createTextNode("abc");
      $getRoot().append($createParagraphNode().append(text), $createHorizontalRuleNode());
      text.select(1, 1);
      expect($deleteForwardIntoBlock()).toBe(false);
    });
  });
});
