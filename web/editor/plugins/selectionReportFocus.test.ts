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
import { registerContentChangeFocus, registerSelectionReportFocus } from "./selectionReportFocus";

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

describe("registerContentChangeFocus", () => {
  /**
   * A page reading "above" with the caret at its end, then a button given the focus. The browser
   * keeps the page's selection where it was when the focus leaves, which the test DOM does not.
   */
  async function pageWithFocusedButton(register: (editor: LexicalEditor) => void) {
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
    reportSelection();
    await written();
    const text = page.querySelector("[data-lexical-text]")?.firstChild;
    if (!text) throw new Error("no text drawn");
    button.focus();
    window.getSelection()?.collapse(text, 5);
    return { page, button, editor };
  }

  const addBlock = () => $getRoot().append($createParagraphNode().append($createTextNode("more")));

  it.each([
    ["in the next task", (editor: LexicalEditor) => editor.update(addBlock)],
    ["at once", (editor: LexicalEditor) => editor.update(addBlock, { discrete: true })],
  ])("leaves the focus where it is when the content changes %s", async (_, change) => {
    const { page, button, editor } = await pageWithFocusedButton(registerContentChangeFocus);
    change(editor);
    await written();
    expect(page.querySelectorAll("p")).toHaveLength(2);
    expect(document.activeElement).toBe(button);
  });

  it("still lets a change that moves the caret, or asks for the focus, take it", async () => {
    const { page, editor } = await pageWithFocusedButton(registerContentChangeFocus);
    // The test DOM does not focus the editor on a selection written to it, as browsers do.
    editor.update(() => addBlock().selectEnd(), { discrete: true });
    expect(window.getSelection()?.anchorNode?.textContent).toBe("more");

    editor.focus();
    await written();
    expect(document.activeElement).toBe(page);
  });
});
