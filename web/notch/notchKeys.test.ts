import { describe, expect, it } from "vitest";
import { escapeHidesPanel, flipDirectionOf } from "./notchKeys";

const key = (init: Partial<KeyboardEvent>) =>
  ({
    key: "",
    metaKey: false,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    defaultPrevented: false,
    isComposing: false,
    code: "",
    ...init,
  }) as KeyboardEvent;

describe("notch keys", () => {
  it.each([
    [{ key: "]", ctrlKey: true }, "other", 1],
    [{ key: "[", ctrlKey: true }, "other", -1],
    [{ key: "]", metaKey: true }, "mac", 1],
    [{ key: "]", ctrlKey: true, altKey: true }, "other", null],
    [{ key: "]", metaKey: true }, "other", null],
    [{ key: "]" }, "other", null],
  ] as const)("%j on %s flips %s", (init, platform, expected) => {
    expect(flipDirectionOf(key(init), platform)).toBe(expected);
  });

  it.each([
    ["a plain Escape", { key: "Escape" }, "", true],
    [
      "Escape with the slash menu open",
      { key: "Escape" },
      '<div data-testid="slash-menu"></div>',
      false,
    ],
    ["Escape with a dialog open", { key: "Escape" }, '<div role="dialog"></div>', false],
    ["Escape while composing", { key: "Escape", isComposing: true }, "", false],
    ["Escape already handled", { key: "Escape", defaultPrevented: true }, "", false],
    ["another key", { key: "Enter" }, "", false],
  ])("%s", (_name, init, html, expected) => {
    const root = document.createElement("div");
    root.innerHTML = html;
    expect(escapeHidesPanel(key(init), root)).toBe(expected);
  });
});
