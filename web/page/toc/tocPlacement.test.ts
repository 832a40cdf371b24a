import { describe, expect, it } from "vitest";
import { activeHeading, tocPlacement } from "./tocPlacement";

describe("table of contents", () => {
  it.each([
    [640, 640, 400, { kind: "hidden" }],
    [1400, 1400, 1000, { kind: "list", width: 260 }],
    [1300, 1300, 1056, { kind: "list", width: 212 }],
    [1300, 1300, 1057, { kind: "rail" }],
  ])("in a window %s wide with the edge at %s and text to %s: %j", (w, edge, content, placed) => {
    expect(tocPlacement(w, edge, content)).toEqual(placed);
  });

  it.each([
    [[], -1],
    [[300, 600], 0],
    [[-50, 140, 141], 1],
    [[-300, -100, 20], 2],
  ])("with headings at %j the active one is %s", (tops, active) => {
    expect(activeHeading(tops)).toBe(active);
  });
});
