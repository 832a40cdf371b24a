import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { KeyboardToolbar } from "../editor/keyboard-toolbar/KeyboardToolbar";
import type { FormatState } from "../editor/keyboard-toolbar/toolbarStore";
import { cardFormat, dockedEditorHeight } from "./cardDock";

afterEach(cleanup);

describe("dockedEditorHeight", () => {
  // A 390 × 800 phone whose keyboard top is at 460, under a 45-point toolbar.
  const phone = { editorTop: 120, keyboardTop: 460, toolbar: 45, actions: 40 };
  it.each([
    ["a long item fills the room above the buttons", { base: 900 }, 247],
    ["a short item keeps its own height", { base: 150 }, 150],
    ["too little room still leaves the minimum", { base: 900, keyboardTop: 300 }, 96],
    ["a short item under the minimum gets it too", { base: 40, keyboardTop: 300 }, 96],
    ["fractions round", { base: 900, editorTop: 120.4 }, 247],
    ["fractions round half up", { base: 900, editorTop: 119.5 }, 248],
  ])("%s", (_, overrides, expected) => {
    expect(dockedEditorHeight({ ...phone, ...overrides })).toBe(expected);
  });
});

describe("cardFormat", () => {
  const format: FormatState = {
    focused: true,
    range: false,
    marks: { bold: true, italic: false, underline: false, strikethrough: false, code: false },
    blockType: "bullet",
    inList: true,
    indentable: true,
    canIndent: true,
    canOutdent: true,
    canMoveUp: true,
    canMoveDown: true,
    inTable: false,
    isLink: false,
    color: "",
    background: "",
    canUndo: true,
    canRedo: false,
  };

  it("keeps every button of the bar but the two that move blocks", () => {
    const card = cardFormat(format);
    expect(card).not.toHaveProperty("canMoveUp");
    expect(card).not.toHaveProperty("canMoveDown");
    render(<KeyboardToolbar format={card} run={vi.fn()} hideKeyboard={vi.fn()} />);
    const ids = screen.getAllByRole("button").map((button) => button.dataset.testid);
    expect(ids).not.toContain("kb-move-up");
    expect(ids).not.toContain("kb-move-down");
    for (const kept of ["kb-slash", "kb-indent", "kb-outdent", "kb-bold", "kb-undo"])
      expect(ids).toContain(kept);
    expect(screen.getByTestId("kb-bold").getAttribute("aria-pressed")).toBe("true");
  });
});
