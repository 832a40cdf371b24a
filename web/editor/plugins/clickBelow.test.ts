import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
} from "lexical";
import { afterEach, describe, expect, it } from "vitest";
import { focusedEditablePage, reflectContentEditable } from "../../test-support/editablePage";
import { focusAtPoint } from "./clickBelow";

// The test DOM lacks what the framework reads: the property browsers reflect the attribute in,
// and the range measures it scrolls the caret into view with.
reflectContentEditable();
Range.prototype.getBoundingClientRect = () => new DOMRect();

/** An editor showing the paragraphs; the test DOM lays every box out at 0, so y 50 is below. */
function pageOf(...lines: string[]) {
  const { page, editor } = focusedEditablePage();
  editor.update(
    () => {
      const root = $getRoot().clear();
      for (const line of lines) root.append($createParagraphNode().append($createTextNode(line)));
    },
    { discrete: true },
  );
  const state = () =>
    editor.getEditorState().read(() => {
      const selection = $getSelection();
      return {
        lines: $getRoot()
          .getChildren()
          .map((block) => block.getTextContent()),
        caret:
          $isRangeSelection(selection) && selection.isCollapsed()
            ? `${selection.anchor.getNode().getTextContent()}@${selection.anchor.offset}`
            : null,
      };
    });
  return { page, editor, state };
}

afterEach(() => {
  document.body.replaceChildren();
});

describe("a press below the text", () => {
  it("starts a new last line for the caret", () => {
    const { editor, state } = pageOf("The old barn.");
    expect(focusAtPoint(editor, 10, 50)).toBe(true);
    expect(state().lines).toEqual(["The old barn.", ""]);
  });

  // Suggesting: a line made only for the caret would be offered as an added line break.
  it("without new lines puts the caret at the end of the last line", () => {
    const { editor, state } = pageOf("The old barn.");
    expect(focusAtPoint(editor, 10, 50, { newLine: false })).toBe(true);
    expect(state()).toEqual({ lines: ["The old barn."], caret: "The old barn.@13" });
  });

  it("reuses an empty last line either way", () => {
    const { editor, state } = pageOf("The old barn.", "");
    expect(focusAtPoint(editor, 10, 50, { newLine: false })).toBe(true);
    expect(state()).toEqual({ lines: ["The old barn.", ""], caret: "@0" });
  });
});
