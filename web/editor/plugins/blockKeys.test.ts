// @vitest-environment node
import { $createHeadingNode, $createQuoteNode } from "@lexical/rich-text";
import { $createHorizontalRuleNode } from "@lexical/extension";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isNodeSelection,
  $isRangeSelection,
  $isTextNode,
  type ElementNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { edit, outline, read, rootJSON } from "../test-support/editorHarness";
import { $createCalloutNode } from "../nodes/CalloutNode";
import {
  $createToggleContentNode,
  $createToggleNode,
  $createToggleTitleNode,
} from "../nodes/ToggleNode";
import {
  $arrowDownAddsParagraph,
  $backspaceAtBlockStart,
  $enterAtParagraphStart,
  $enterLeavesContainer,
} from "./blockKeys";

const shape = (editor: ReturnType<typeof edit>) => rootJSON(editor).map(outline).join(" ");

describe("Backspace at the start of a block", () => {
  it.each([
    ["heading", () => $createHeadingNode("h2")],
    ["quote", () => $createQuoteNode()],
  ])("turns a %s into a paragraph", (_name, make) => {
    let outcome = "";
    const editor = edit(() => {
      const block = make().append($createTextNode("Title"));
      $getRoot().append($createParagraphNode().append($createTextNode("before")), block);
      block.selectStart();
      outcome = $backspaceAtBlockStart(true);
    });
    expect(outcome).toBe("handled");
    expect(shape(editor)).toBe("paragraph[text:before] paragraph[text:Title]");
  });

  it("leaves a caret inside the text to the framework", () => {
    let outcome = "";
    edit(() => {
      const text = $createTextNode("Title");
      $getRoot().append($createHeadingNode("h1").append(text));
      text.select(2, 2);
      outcome = $backspaceAtBlockStart(true);
    });
    expect(outcome).toBe("unhandled");
  });

  it("after a divider removes an empty line and selects the divider", () => {
    let selected = false;
    const editor = edit(() => {
      const line = $createParagraphNode();
      $getRoot().append($createParagraphNode(), $createHorizontalRuleNode(), line);
      line.select();
      $backspaceAtBlockStart(true);
      selected = $isNodeSelection($getSelection());
    });
    expect(selected).toBe(true);
    expect(shape(editor)).toBe("paragraph[] horizontalrule");
  });

  it.each([
    ["an empty first line among others is removed", true, 2, "focusTitle", "paragraph[text:next]"],
    ["an empty only line stays", true, 1, "focusTitle", "paragraph[]"],
    ["without a title nothing happens", false, 2, "unhandled", "paragraph[] paragraph[text:next]"],
  ])("first block of the page: %s", (_name, hasTitle, lines, outcome, after) => {
    let got = "";
    const editor = edit(() => {
      const first = $createParagraphNode();
      $getRoot().append(first);
      if (lines > 1) $getRoot().append($createParagraphNode().append($createTextNode("next")));
      first.select();
      got = $backspaceAtBlockStart(hasTitle);
    });
    expect(got).toBe(outcome);
    expect(shape(editor)).toBe(after);
  });

  it("unwraps a callout from its first line", () => {
    const editor = edit(() => {
      const line = $createParagraphNode().append($createTextNode("inside"));
      $getRoot().append($createParagraphNode(), $createCalloutNode().append(line));
      line.selectStart();
      $backspaceAtBlockStart(false);
    });
    expect(shape(editor)).toBe("paragraph[] paragraph[text:inside]");
  });
});

describe("Enter on the last empty line of a container", () => {
  it("moves the line out after the callout", () => {
    const editor = edit(() => {
      const empty = $createParagraphNode();
      $getRoot().append(
        $createCalloutNode().append($createParagraphNode().append($createTextNode("a")), empty),
      );
      empty.select();
      expect($enterLeavesContainer()).toBe(true);
    });
    expect(shape(editor)).toBe("pgw-callout[paragraph[text:a]] paragraph[]");
  });

  it("keeps the only line of a toggle body", () => {
    edit(() => {
      const empty = $createParagraphNode();
      $getRoot().append(
        $createToggleNode().append(
          $createToggleTitleNode().append($createTextNode("t")),
          $createToggleContentNode().append(empty),
        ),
      );
      empty.select();
      expect($enterLeavesContainer()).toBe(false);
    });
  });
});

describe("ArrowDown at the end of the page", () => {
  it("adds a paragraph below a last block that is not one", () => {
    const editor = edit(() => {
      const quote = $createQuoteNode().append($createTextNode("q"));
      $getRoot().append(quote);
      quote.selectEnd();
      expect($arrowDownAddsParagraph()).toBe(true);
    });
    expect(shape(editor)).toBe("quote[text:q] paragraph[]");
  });

  it("does nothing when the page ends with a paragraph or the caret is not at the end", () => {
    const editor = edit(() => {
      const quote = $createQuoteNode().append($createTextNode("q"));
      $getRoot().append(quote);
      quote.selectStart();
      expect($arrowDownAddsParagraph()).toBe(false);
      const last = $createParagraphNode();
      $getRoot().append(last);
      last.select();
      expect($arrowDownAddsParagraph()).toBe(false);
    });
    expect(read(editor, () => $getRoot().getChildrenSize())).toBe(2);
  });
});

describe("Enter at the start of a paragraph", () => {
  it("puts an empty paragraph before it and leaves the text, and the caret, where they were", () => {
    let textKey = "";
    let handled = false;
    const editor = edit(() => {
      const text = $createTextNode("Text");
      textKey = text.getKey();
      $getRoot().append($createParagraphNode().append(text));
      text.select(0, 0);
      handled = $enterAtParagraphStart();
    });
    expect(handled).toBe(true);
    expect(shape(editor)).toBe("paragraph[] paragraph[text:Text]");
    read(editor, () => {
      const selection = $getSelection();
      expect($isRangeSelection(selection) && selection.anchor.key).toBe(textKey);
      expect($getRoot().getLastChildOrThrow<ElementNode>().getFirstChild()?.getKey()).toBe(textKey);
    });
  });

  it.each([
    ["inside the text", () => $createParagraphNode().append($createTextNode("Text")), 2],
    ["in an empty paragraph", () => $createParagraphNode(), 0],
    ["in a heading", () => $createHeadingNode("h2").append($createTextNode("Title")), 0],
  ])("leaves Enter %s to the framework", (_name, make, offset) => {
    let handled = true;
    edit(() => {
      const block = make();
      $getRoot().append(block);
      const first = block.getFirstChild();
      if ($isTextNode(first)) first.select(offset, offset);
      else block.select(0, 0);
      handled = $enterAtParagraphStart();
    });
    expect(handled).toBe(false);
  });
});
