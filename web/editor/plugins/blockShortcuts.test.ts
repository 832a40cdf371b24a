// @vitest-environment node
import { $createListItemNode, $createListNode, $isListItemNode } from "@lexical/list";
import { $createParagraphNode, $createTextNode, $getRoot, $getSelection } from "lexical";
import { describe, expect, it } from "vitest";
import { edit, read } from "../test-support/editorHarness";
import { $selectBlockFirst, $toggleTodoAtCaret } from "./blockShortcuts";

describe("$selectBlockFirst", () => {
  it.each([
    ["a caret inside a block selects that block", [1, 1], true, "two"],
    ["a block already selected whole falls through", [0, 3], false, "two"],
  ])("%s", (_name, [from, to], handled, selected) => {
    let got = false;
    const editor = edit(() => {
      const text = $createTextNode("two");
      $getRoot().append(
        $createParagraphNode().append($createTextNode("one")),
        $createParagraphNode().append(text),
      );
      text.select(from, to);
      got = $selectBlockFirst();
    });
    expect(got).toBe(handled);
    expect(read(editor, () => $getSelection()?.getTextContent())).toBe(selected);
  });

  it("an empty block falls through", () => {
    edit(() => {
      const empty = $createParagraphNode();
      $getRoot().append(empty);
      empty.select();
      expect($selectBlockFirst()).toBe(false);
    });
  });
});

describe("$toggleTodoAtCaret", () => {
  it.each([
    ["check", true],
    ["bullet", false],
  ] as const)("in a %s list toggles: %s", (type, handled) => {
    let checked: boolean | undefined;
    edit(() => {
      const item = $createListItemNode(type === "check" ? false : undefined).append(
        $createTextNode("task"),
      );
      $getRoot().append($createListNode(type).append(item));
      item.selectEnd();
      expect($toggleTodoAtCaret()).toBe(handled);
      const node = $getRoot().getFirstDescendant()?.getParent();
      checked = $isListItemNode(node) ? node.getChecked() : undefined;
    });
    if (handled) expect(checked).toBe(true);
  });
});
