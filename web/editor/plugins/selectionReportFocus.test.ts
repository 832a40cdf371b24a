import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  type LexicalEditor,
} from "lexical";
import { afterEach, describe, expect, it, vi } from "vitest";
import { focusedEditablePage, reflectContentEditable } from "../../test-support/editablePage";
import { registerSelectionReportFocus } from "./selectionReportFocus";

// The test DOM lacks what the framework reads: the property browsers reflect the attribute in,
// and the range measures it scrolls the caret into view with.
reflectContentEditable();
Range.prototype.getBoundingClientRect = () => new DOMRect();

afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

/** The browser's report of a caret move, as its selection change event. */
function reportSelection() {
  document.dispatchEvent(new Event("selectionchange"));
}

/** The framework writes an update back to the page in a microtask after the event. */
const written = () => new Promise<void>((done) => queueMicrotask(done));

/**
 * A focused page reading "above" with the caret at its end and bold turned on there (Ctrl+B with
 * nothing selected), and a button outside the page. `moveCaret` is the browser's move of the
 * caret to "ab|ove" that the editor has not heard of yet: leaving the bold behind is a change the
 * framework writes back to the page.
 */
async function pageWithBoldCaret(register: (editor: LexicalEditor) => void) {
  const button = document.createElement("button");
  const { page, editor } = focusedEditablePage([button], register);
  editor.update(
    () => {
      const text = $createTextNode("above");
      $getRoot().append($createParagraphNode().append(text));
      text.selectEnd();
    },
    { discrete: true },
  );
  // The browser's report of the caret the editor itself drew.
  reportSelection();
  await written();
  editor.update(
    () => {
      const selection = $getSelection();
      if ($isRangeSelection(selection)) selection.toggleFormat("bold");
    },
    { discrete: true },
  );
  const text = page.querySelector("[data-lexical-text]")?.firstChild;
  if (!text) throw new Error("no text drawn");
  // The test DOM moves the selection along with the focus, which browsers do not: the caret's
  // move is made after any focus change.
  const moveCaret = () => window.getSelection()?.collapse(text, 2);
  return { page, button, editor, moveCaret };
}

const caretOffset = (editor: LexicalEditor) =>
  editor.getEditorState().read(() => {
    const selection = $getSelection();
    return $isRangeSelection(selection) ? selection.anchor.offset : null;
  });

describe("registerSelectionReportFocus", () => {
  it("takes a late report of the caret without taking the focus from where it went", async () => {
    const { button, editor, moveCaret } = await pageWithBoldCaret(registerSelectionReportFocus);
    button.focus();
    moveCaret();
    reportSelection();
    await written();
    expect(caretOffset(editor)).toBe(2);
    expect(document.activeElement).toBe(button);
  });

  it("writes no selection back to the page while the focus is elsewhere", async () => {
    const { page, button, editor } = await pageWithBoldCaret(registerSelectionReportFocus);
    const paragraph = page.querySelector("p");
    if (!paragraph) throw new Error("no paragraph drawn");
    button.focus();
    // The paragraph's end, which the editor reads as the end of its text.
    window.getSelection()?.collapse(paragraph, 1);
    const rewrite = vi.spyOn(Selection.prototype, "setBaseAndExtent");
    reportSelection();
    await written();
    expect(caretOffset(editor)).toBe(5);
    expect(rewrite).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(button);
  });

  it("leaves a report made while the editor has the focus as it was", async () => {
    const { page, editor, moveCaret } = await pageWithBoldCaret(registerSelectionReportFocus);
    moveCaret();
    reportSelection();
    await written();
    expect(caretOffset(editor)).toBe(2);
    expect(document.activeElement).toBe(page);
  });
});
