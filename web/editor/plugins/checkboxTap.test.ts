// @vitest-environment node
import { describe, expect, it } from "vitest";
import { isCheckboxTap } from "./checkboxTap";

const item = { left: 100, right: 400, top: 50 };

describe("isCheckboxTap", () => {
  it.each<[string, number, number, "ltr" | "rtl", boolean]>([
    ["on the box", 110, 60, "ltr", true],
    ["5 px outside the start edge", 95, 60, "ltr", true],
    ["10 px outside the start edge", 90, 60, "ltr", true],
    ["11 px outside the start edge", 89, 60, "ltr", false],
    ["28 px inside the start edge", 128, 60, "ltr", true],
    ["12 px right of the box", 130, 60, "ltr", false],
    ["4 px above the top", 110, 46, "ltr", true],
    ["5 px above the top", 110, 45, "ltr", false],
    ["32 px below the top", 110, 82, "ltr", true],
    ["on a second line of text", 110, 83, "ltr", false],
    ["right to left: near the right edge", 395, 60, "rtl", true],
    ["right to left: 5 px outside the right edge", 405, 60, "rtl", true],
    ["right to left: the left edge", 100, 60, "rtl", false],
  ])("%s", (_name, x, y, direction, expected) => {
    expect(isCheckboxTap(x, y, item, direction)).toBe(expected);
  });
});
