import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

async function freshSheets() {
  vi.resetModules();
  return {
    ...(await import("./sheetRegistry")),
    ...(await import("./BottomSheet")),
    ...(await import("./SheetHost")),
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("sheet registry", () => {
  it("drops a leaving sheet at once when another of the same name arrives", async () => {
    const sheets = await freshSheets();
    sheets.putSheet(1, { name: "picker" });
    sheets.putSheet(2, { name: "other" });
    sheets.leaveSheet(1);
    sheets.leaveSheet(2);
    sheets.putSheet(3, { name: "picker" });
    const { result } = renderEntries(sheets);
    expect(result().map((entry) => [entry.id, entry.leaving])).toEqual([
      [2, true],
      [3, false],
    ]);
  });

  it("removes a leaving sheet after the safety delay unless it was revived", async () => {
    const sheets = await freshSheets();
    const props = { name: "a" };
    sheets.putSheet(1, props);
    sheets.putSheet(2, { name: "b" });
    sheets.leaveSheet(1);
    sheets.leaveSheet(2);
    sheets.putSheet(2, { name: "b" });
    const { result } = renderEntries(sheets);
    act(() => vi.advanceTimersByTime(599));
    expect(result().map((entry) => entry.id)).toEqual([1, 2]);
    act(() => vi.advanceTimersByTime(1));
    expect(result().map((entry) => [entry.id, entry.leaving])).toEqual([[2, false]]);
  });

  it("removes a sheet that does not animate as soon as it leaves", async () => {
    const sheets = await freshSheets();
    sheets.putSheet(1, { animate: false });
    sheets.leaveSheet(1);
    const { result } = renderEntries(sheets);
    expect(result()).toEqual([]);
  });
});

describe("BottomSheet", () => {
  it("renders in its host with its test ids, closes from the backdrop, and skips the animation when opened from the keyboard", async () => {
    const sheets = await freshSheets();
    const onClose = vi.fn();
    fireEvent.keyDown(window, { key: "Enter" });
    const { rerender } = render(
      <>
        <sheets.BottomSheet host="root" testID="my-sheet" backdropTestID="my-dim" onClose={onClose}>
          <p>Hello</p>
        </sheets.BottomSheet>
        <sheets.SheetHost host="root" />
      </>,
    );
    expect(screen.getByTestId("my-sheet").textContent).toBe("Hello");
    fireEvent.click(screen.getByTestId("my-dim"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);

    rerender(<sheets.SheetHost host="root" />);
    // Opened from the keyboard means no animation, so leaving removes it at once.
    expect(screen.queryByTestId("my-sheet")).toBeNull();
    expect(screen.queryByTestId("sheet-leaving")).toBeNull();
  });

  it("keeps a pointer-opened sheet as sheet-leaving while it animates out, until the safety delay", async () => {
    // jsdom has no element animations; this one never finishes, like an interrupted closing.
    const animate = vi.fn(() => ({ cancel() {}, onfinish: null }) as unknown as Animation);
    Element.prototype.animate = animate;
    const sheets = await freshSheets();
    fireEvent.pointerDown(window);
    const { rerender } = render(
      <>
        <sheets.BottomSheet testID="my-sheet">x</sheets.BottomSheet>
        <sheets.SheetHost host="app" />
      </>,
    );
    rerender(<sheets.SheetHost host="app" />);
    expect(screen.getByTestId("sheet-leaving")).toBeTruthy();
    expect(animate).toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(600));
    expect(screen.queryByTestId("sheet-leaving")).toBeNull();
    delete (Element.prototype as Partial<Element>).animate;
  });
});

function renderEntries(sheets: Awaited<ReturnType<typeof freshSheets>>) {
  let latest: ReturnType<typeof sheets.useSheetEntries> = [];
  function Probe() {
    latest = sheets.useSheetEntries("app");
    return null;
  }
  render(<Probe />);
  return { result: () => latest };
}
