import { describe, expect, it } from "vitest";
import {
  backSwipeTarget,
  sheetKeyboardLift,
  sheetKeyboardOverlap,
  sheetMaxHeight,
} from "./sheetMath";

describe("backSwipeTarget", () => {
  it.each([
    [10, 300, 0.2, "back"],
    [200, 300, 0, "back"],
    [100, 300, 0, "stay"],
    [200, 300, -0.2, "stay"],
    [200, 0, 0, "stay"],
  ])("x %d of width %d at velocity %d goes %s", (x, width, vx, expected) => {
    expect(backSwipeTarget(x, width, vx)).toBe(expected);
  });
});

describe("sheet keyboard math", () => {
  const keyboard = { visible: true, top: 500, height: 300 };
  it.each([
    ["web", 800, keyboard, 0, 300],
    ["web", 800, { ...keyboard, visible: false }, 0, 0],
    ["web", Infinity, keyboard, 0, 0],
    ["android", 800, { ...keyboard, top: 700 }, 20, 320],
  ])(
    "on %s the overlap with window %d is computed from the frame",
    (platform, height, frame, extra, expected) => {
      expect(sheetKeyboardOverlap(platform, height, frame, extra)).toBe(expected);
    },
  );

  it("lifts by the overlap beyond the safe area, never below zero, and caps the sheet height", () => {
    expect(sheetKeyboardLift(300, 34)).toBe(266);
    expect(sheetKeyboardLift(10, 34)).toBe(0);
    expect(sheetKeyboardLift(0, 0)).toBe(0);
    expect(sheetMaxHeight(800, 44, 300)).toBe(448);
    expect(sheetMaxHeight(100, 44, 300)).toBe(0);
  });
});
