import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { KeyboardToolbar } from "./KeyboardToolbar";
import type { FormatState } from "./toolbarStore";

const base: FormatState = {
  focused: true,
  range: false,
  marks: { bold: false, italic: false, underline: false, strikethrough: false, code: false },
  blockType: "paragraph",
  inList: false,
  indentable: true,
  canIndent: true,
  canOutdent: false,
  canMoveUp: false,
  canMoveDown: true,
  inTable: false,
  isLink: false,
  color: "",
  background: "",
  canUndo: false,
  canRedo: false,
};

const shownIds = () =>
  screen.getAllByRole("button").map((button) => button.getAttribute("data-testid"));

afterEach(cleanup);

describe("keyboard toolbar", () => {
  it("offers no insert, turn or move buttons in a table cell; outdent is off at level 0", () => {
    const { rerender } = render(
      <KeyboardToolbar format={base} run={vi.fn()} hideKeyboard={vi.fn()} />,
    );
    expect(shownIds().slice(0, 6)).toEqual([
      "kb-slash",
      "kb-turn-into",
      "kb-outdent",
      "kb-indent",
      "kb-move-up",
      "kb-move-down",
    ]);
    expect(screen.getByTestId("kb-outdent")).toHaveProperty("disabled", true);
    expect(screen.getByTestId("kb-indent")).toHaveProperty("disabled", false);
    expect(screen.getByTestId("kb-turn-into").getAttribute("aria-label")).toBe(
      "Turn into (now Text)",
    );
    rerender(
      <KeyboardToolbar format={{ ...base, inTable: true }} run={vi.fn()} hideKeyboard={vi.fn()} />,
    );
    const ids = shownIds();
    for (const gone of ["kb-slash", "kb-turn-into", "kb-move-up", "kb-move-down"])
      expect(ids).not.toContain(gone);
  });

  it("turn and colour views send their choice and go back to the main buttons", () => {
    const run = vi.fn();
    render(<KeyboardToolbar format={base} run={run} hideKeyboard={vi.fn()} />);
    fireEvent.click(screen.getByTestId("kb-turn-into"));
    expect(screen.getByTestId("kb-turn-paragraph").getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByTestId("kb-turn-h2"));
    expect(run).toHaveBeenLastCalledWith({ type: "turnInto", block: "h2" });
    expect(screen.getByTestId("kb-slash")).toBeTruthy();

    fireEvent.click(screen.getByTestId("kb-color"));
    fireEvent.click(screen.getByTestId("kb-color-default"));
    expect(run.mock.calls.slice(-2)).toEqual([
      [{ type: "color", property: "color", color: null }],
      [{ type: "color", property: "background-color", color: null }],
    ]);
    fireEvent.click(screen.getByTestId("kb-color"));
    fireEvent.click(screen.getByTestId("kb-bg-yellow"));
    expect(run).toHaveBeenLastCalledWith({
      type: "color",
      property: "background-color",
      color: "yellow",
    });
    expect(screen.queryByTestId("kb-back")).toBeNull();
  });

  it("returns to the main view when the editor loses focus", () => {
    const { rerender } = render(
      <KeyboardToolbar format={base} run={vi.fn()} hideKeyboard={vi.fn()} />,
    );
    fireEvent.click(screen.getByTestId("kb-color"));
    rerender(
      <KeyboardToolbar format={{ ...base, focused: false }} run={vi.fn()} hideKeyboard={vi.fn()} />,
    );
    rerender(<KeyboardToolbar format={base} run={vi.fn()} hideKeyboard={vi.fn()} />);
    expect(screen.getByTestId("kb-slash")).toBeTruthy();
  });
});
