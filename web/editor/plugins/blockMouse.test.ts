// @vitest-environment node
import { describe, expect, it } from "vitest";
import { CALLOUT_EMOJIS } from "../nodes/CalloutNode";
import { inStartZone, nextCalloutEmoji } from "./blockMouse";

describe("inStartZone", () => {
  const box = { left: 100, right: 500 };
  it.each([
    ["inside the left zone", 127, false, true],
    ["just past it", 129, false, false],
    ["left of the box", 99, false, false],
    ["the right zone in right-to-left text", 480, true, true],
    ["the left edge in right-to-left text", 105, true, false],
  ])("%s", (_name, x, rtl, expected) => {
    expect(inStartZone(box, x, rtl)).toBe(expected);
  });
});

describe("nextCalloutEmoji", () => {
  it("steps through the list and wraps around; an unknown emoji starts it", () => {
    expect(nextCalloutEmoji(CALLOUT_EMOJIS[0])).toBe(CALLOUT_EMOJIS[1]);
    expect(nextCalloutEmoji(CALLOUT_EMOJIS[CALLOUT_EMOJIS.length - 1] as string)).toBe(
      CALLOUT_EMOJIS[0],
    );
    expect(nextCalloutEmoji("🦊")).toBe(CALLOUT_EMOJIS[0]);
  });
});
