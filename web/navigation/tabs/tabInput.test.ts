import { describe, expect, it } from "vitest";
import { draggedSizes } from "./dividerDrag";
import { paneZoneAt, stripIndexAt, zoneAccepts } from "./tabDrop";
import { tabKeyOf } from "./tabKeys";
import { tabWidth } from "./tabLabels";

const key = (
  code: string,
  key: string,
  mods: Partial<Record<"meta" | "ctrl" | "alt" | "shift", boolean>> = {},
) => ({
  code,
  key,
  metaKey: mods.meta ?? false,
  ctrlKey: mods.ctrl ?? false,
  altKey: mods.alt ?? false,
  shiftKey: mods.shift ?? false,
});

describe("tabKeyOf", () => {
  it.each([
    ["Alt+T", key("KeyT", "†", { alt: true }), "other", { kind: "new" }],
    ["Ctrl+T", key("KeyT", "t", { ctrl: true }), "other", { kind: "new" }],
    ["Command+T", key("KeyT", "t", { meta: true }), "mac", { kind: "new" }],
    ["Alt+Shift+T", key("KeyT", "T", { alt: true, shift: true }), "other", { kind: "reopen" }],
    ["Alt+W", key("KeyW", "w", { alt: true }), "other", { kind: "close" }],
    ["Ctrl+Tab", key("Tab", "Tab", { ctrl: true }), "mac", { kind: "next" }],
    [
      "Ctrl+Shift+Tab",
      key("Tab", "Tab", { ctrl: true, shift: true }),
      "other",
      { kind: "previous" },
    ],
    ["Alt+]", key("BracketRight", "]", { alt: true }), "other", { kind: "next" }],
    ["Alt+1", key("Digit1", "¡", { alt: true }), "mac", { kind: "jump", n: 1 }],
    ["Ctrl+9", key("Digit9", "9", { ctrl: true }), "other", { kind: "jump", n: 9 }],
    ["Command+Control+1", key("Digit1", "1", { meta: true, ctrl: true }), "mac", null],
    ["Command+Shift+1", key("Digit1", "!", { meta: true, shift: true }), "mac", null],
    ["Ctrl+Alt+1", key("Digit1", "1", { ctrl: true, alt: true }), "other", null],
    ["1 alone", key("Digit1", "1"), "other", null],
    ["Alt+\\", key("Backslash", "\\", { alt: true }), "other", { kind: "split" }],
  ] as const)("%s", (_name, event, platform, expected) => {
    expect(tabKeyOf(event, platform)).toEqual(expected);
  });
});

describe("tab drag targets", () => {
  const box = { left: 0, top: 0, width: 400, height: 200 };
  it.each([
    [50, 100, true, "left"],
    [390, 100, true, "right"],
    [200, 10, true, "top"],
    [200, 190, true, "bottom"],
    [200, 100, true, "centre"],
    [10, 100, false, "centre"],
  ] as const)("a pointer at %d,%d is over the %s zone", (x, y, canAdd, zone) => {
    expect(paneZoneAt(box, x, y, canAdd === true)).toBe(zone);
  });

  it("never drops on the tab's own centre, nor on an edge of a pane that holds only this tab", () => {
    expect(zoneAccepts("centre", "p1", { paneId: "p1", onlyTab: false })).toBe(false);
    expect(zoneAccepts("left", "p1", { paneId: "p1", onlyTab: true })).toBe(false);
    expect(zoneAccepts("left", "p1", { paneId: "p1", onlyTab: false })).toBe(true);
    expect(zoneAccepts("centre", "p2", { paneId: "p1", onlyTab: true })).toBe(true);
  });

  it("puts a strip drop before the first tab whose middle lies right of the pointer", () => {
    expect([0, 120, 260].map((x) => stripIndexAt([100, 250], x))).toEqual([0, 1, 2]);
  });
});

describe("divider drag and tab widths", () => {
  it("keeps the pair's sum and stops each side at 12 % of the split", () => {
    expect(draggedSizes([0.25, 0.25, 0.5], 0, 50, 1000)).toEqual([0.3, 0.2, 0.5]);
    expect(draggedSizes([0.5, 0.5], 0, 5000, 1000)).toEqual([0.88, 0.12]);
    expect(draggedSizes([0.5, 0.5], 0, -5000, 1000)).toEqual([0.12, 0.88]);
  });

  it("shares the strip between tabs within 144 and 220 points, 220 before it is measured", () => {
    expect([
      tabWidth(null, 3, 0),
      tabWidth(2000, 3, 0),
      tabWidth(400, 3, 0),
      tabWidth(680, 3, 0),
    ]).toEqual([220, 220, 144, 208]);
  });
});
