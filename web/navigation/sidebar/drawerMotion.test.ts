import { describe, expect, it } from "vitest";
import { drawerOffset, drawerSettlesOpen } from "./drawerMotion";

describe("the phone drawer under a finger", () => {
  it.each([
    ["follows the finger", -300, 100, -200],
    ["stops at fully closed", -100, -500, -300],
    ["counts a fifth of the travel beyond fully open", 0, 100, 20],
  ])("%s", (_name, start, travel, expected) => {
    expect(drawerOffset(start, travel, 300)).toBe(expected);
  });

  it.each([
    ["a flick to the right opens it", -280, 0.12, true],
    ["a flick to the left closes it", -10, -0.12, false],
    ["a slow release more than half shown opens it", -140, 0.05, true],
    ["a slow release less than half shown closes it", -160, -0.05, false],
  ])("%s", (_name, offset, velocity, open) => {
    expect(drawerSettlesOpen(offset, velocity, 300)).toBe(open);
  });
});
