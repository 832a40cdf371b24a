// @vitest-environment node
import { describe, expect, it } from "vitest";
import { bottomRoom, caretScrollDelta, visibleArea } from "./caretFollowMath";

describe("visibleArea", () => {
  it.each([
    ["the window alone", null, null, 0, { top: 0, bottom: 800 }],
    ["a scroller inside it", { top: 50, bottom: 700 }, null, 0, { top: 50, bottom: 700 }],
    [
      "a keyboard shrinking the viewport",
      null,
      { offsetTop: 0, height: 450 },
      0,
      { top: 0, bottom: 450 },
    ],
    ["bars over the bottom", { top: 50, bottom: 800 }, null, 90, { top: 50, bottom: 710 }],
    ["bars taller than the window", null, null, 900, { top: 0, bottom: 0 }],
  ])("%s", (_name, scroller, viewport, bottomInset, expected) => {
    expect(visibleArea({ scroller, innerHeight: 800, viewport, bottomInset })).toEqual(expected);
  });
});

describe("caretScrollDelta", () => {
  const area = { top: 0, bottom: 500 };
  it.each([
    ["inside the band", { top: 200, bottom: 220 }, 0],
    ["below the band scrolls down by the overshoot", { top: 490, bottom: 510 }, 26],
    ["above the band scrolls up", { top: 4, bottom: 24 }, -12],
  ])("%s", (_name, caret, expected) => {
    expect(caretScrollDelta(caret, area)).toBe(expected);
  });

  it("an area narrower than both margins never scrolls", () => {
    expect(caretScrollDelta({ top: 900, bottom: 920 }, { top: 0, bottom: 30 })).toBe(0);
  });
});

describe("bottomRoom", () => {
  it.each([
    [800, { top: 0, bottom: 500.4 }, 316],
    [500, { top: 0, bottom: 500 }, 0],
  ])("a scroller ending at %s", (scrollerBottom, area, expected) => {
    expect(bottomRoom(scrollerBottom, area)).toBe(expected);
  });
});
