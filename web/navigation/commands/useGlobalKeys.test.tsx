import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useGlobalKeys, type GlobalKeyHandlers } from "./useGlobalKeys";

function Keys(props: GlobalKeyHandlers) {
  useGlobalKeys(props);
  return <div contentEditable suppressContentEditableWarning data-testid="field" />;
}

const press = (init: KeyboardEventInit) =>
  window.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.innerHTML = "";
});

describe("useGlobalKeys", () => {
  it("runs a global key unless a menu is open", () => {
    const run = vi.fn();
    render(<Keys run={run} pasteToInbox={false} dailyNote={false} />);
    press({ key: "?" });
    expect(run).toHaveBeenCalledWith("shortcuts");

    const menu = document.body.appendChild(document.createElement("div"));
    menu.setAttribute("role", "menu");
    press({ key: "?" });
    expect(run).toHaveBeenCalledTimes(1);
  });

  // On a large workspace one scan of the page costs tens of milliseconds per key typed.
  it("does not scan the page for keys that have no global action", () => {
    const run = vi.fn();
    render(<Keys run={run} pasteToInbox={false} dailyNote={false} />);
    const scan = vi.spyOn(document, "querySelector");
    for (const key of ["a", "Enter", " ", "Backspace"]) press({ key });
    expect(scan).not.toHaveBeenCalled();
    expect(run).not.toHaveBeenCalled();
  });
});
