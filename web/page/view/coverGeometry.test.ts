// @vitest-environment node
import { describe, expect, it } from "vitest";
import { coverShift, draggedOffset, drawnHeight } from "./coverGeometry";

describe("cover geometry", () => {
  it.each([
    // cover, width, imageW, imageH, drawn
    [200, 800, 1600, 1200, 600],
    [200, 800, 1600, 200, 200],
    [140, 390, 0, 0, 140],
  ])("a %i px cover %i px wide draws a %ix%i image %i px high", (cover, width, w, h, drawn) => {
    expect(drawnHeight(cover, width, w, h)).toBe(drawn);
  });

  it("shifts the image by the offset share of the spare height", () => {
    expect(coverShift(600, 200, 50)).toBe(200);
    expect(coverShift(600, 200, 0)).toBe(0);
  });

  it.each([
    [50, -40, 60],
    [50, 40, 40],
    [50, -1000, 100],
    [50, 1000, 0],
    [50, -1, 50.3],
  ])("from %i dragged by %i px gives %f", (start, dy, offset) => {
    expect(draggedOffset(start, dy, 600, 200)).toBe(offset);
  });

  it("an image no taller than the cover keeps its offset", () => {
    expect(draggedOffset(30, -50, 200, 200)).toBe(30);
  });
});
