import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { PageEditorHandle } from "../page-editor/editorHandle";
import { KeyboardToolbar, KeyboardToolbarDock } from "./KeyboardToolbar";
import { createKeyboardToolbarStore, type FormatState } from "./toolbarStore";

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

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.restoreAllMocks();
});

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

  it("offers image, file and voice note between the colours and undo only with media", () => {
    const run = vi.fn();
    const { rerender } = render(<KeyboardToolbar format={base} run={run} hideKeyboard={vi.fn()} />);
    expect(shownIds()).not.toContain("kb-image");
    rerender(<KeyboardToolbar format={base} run={run} hideKeyboard={vi.fn()} media />);
    const ids = shownIds();
    const at = ids.indexOf("kb-color");
    expect(ids.slice(at, at + 5)).toEqual([
      "kb-color",
      "kb-image",
      "kb-file",
      "kb-voice",
      "kb-undo",
    ]);
    expect(screen.getByTestId("kb-voice").getAttribute("aria-label")).toBe("Voice note");
    for (const kind of ["image", "file", "voice"]) {
      fireEvent.click(screen.getByTestId(`kb-${kind}`));
      expect(run).toHaveBeenLastCalledWith({ type: "media", kind });
    }
  });
});

describe("keyboard toolbar dock", () => {
  const handle = (toolbar: PageEditorHandle["toolbar"]) => ({
    current: { toolbar, blur: vi.fn() } as unknown as PageEditorHandle,
  });

  it("shows the list tip in a list, above the docked content, until it is dismissed", async () => {
    const store = createKeyboardToolbarStore();
    await store.setFormat({ ...base, blockType: "bullet", inList: true });
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (
      this: HTMLElement,
    ) {
      const height =
        this.firstElementChild?.getAttribute("data-testid") === "docked-above" ? 30 : 0;
      return { height, width: 0, top: 0, left: 0, right: 0, bottom: 0 } as DOMRect;
    });
    const toolbar = vi.fn();
    const above = <p data-testid="docked-above">Card actions</p>;
    const { rerender } = render(
      <KeyboardToolbarDock store={store} editorRef={handle(toolbar)} enabled media />,
    );
    expect(screen.getByTestId("list-gesture-tip").style.bottom).toBe("53px");
    fireEvent.click(screen.getByTestId("kb-image"));
    expect(toolbar).toHaveBeenLastCalledWith({ type: "media", kind: "image" });

    rerender(
      <KeyboardToolbarDock store={store} editorRef={handle(toolbar)} enabled above={above} />,
    );
    expect(screen.getByTestId("docked-above")).toBeTruthy();
    expect(screen.getByTestId("list-gesture-tip").style.bottom).toBe("83px");
    expect(screen.queryByTestId("kb-image")).toBeNull();

    await act(() => store.setFormat({ ...base, inList: false }));
    expect(screen.queryByTestId("list-gesture-tip")).toBeNull();
    await act(() => store.setFormat({ ...base, blockType: "check", inList: true }));
    fireEvent.click(screen.getByTestId("list-gesture-tip-dismiss"));
    expect(screen.queryByTestId("list-gesture-tip")).toBeNull();
    expect(screen.getByTestId("kb-toolbar")).toBeTruthy();
  });
});
