import { describe, expect, it } from "vitest";
import { isPhoneLayout } from "./breakpoints";
import { clampStep, editorFontPx, nearestStep, scaleOfStep } from "./textSize";
import { scaleTouchMetrics, TOUCH_METRICS } from "./touchMetrics";

describe("text size steps", () => {
  it.each([
    [0, 14.5, 15.5],
    [1, 16, 17],
    [3, 20, 21.5],
    [4, 22.5, 24],
  ])("step %d gives the editor %d px wide and %d px on touch", (step, wide, touch) => {
    expect(editorFontPx(false, scaleOfStep(step))).toBe(wide);
    expect(editorFontPx(true, scaleOfStep(step))).toBe(touch);
  });

  it.each([
    [7, 4],
    [-2, 0],
    [2.5, 3],
    [Number.NaN, 1],
    ["2", 1],
  ])("clampStep(%j) is %d", (input, expected) => {
    expect(clampStep(input)).toBe(expected);
  });

  it.each([
    [1.2, 3],
    [0, 1],
    [Number.NaN, 1],
    [5, 4],
  ])("nearestStep(%d) is %d", (scale, expected) => {
    expect(nearestStep(scale)).toBe(expected);
  });
});

describe("touch metrics", () => {
  it("grow at the largest step by one scaled body line", () => {
    const m = scaleTouchMetrics(TOUCH_METRICS, 1.4);
    expect(m.text.body).toEqual({ size: 24, line: 31 });
    expect(m.text.footnote).toEqual({ size: 18, line: 25 });
    expect([
      m.row,
      m.rowTwoLine,
      m.iconButton,
      m.headerHeight,
      m.icon,
      m.smallIcon,
      m.rowPadX,
    ]).toEqual([53, 69, 53, 61, 28, 25, 16]);
  });

  it("never shrink rows at the smallest step while the text does", () => {
    const m = scaleTouchMetrics(TOUCH_METRICS, 0.9);
    expect(m.text.body).toEqual({ size: 15.5, line: 20 });
    expect(m.row).toBe(44);
  });

  it("switch layouts exactly at the breakpoints", () => {
    expect([
      isPhoneLayout(768),
      isPhoneLayout(767),
      isPhoneLayout(640, 640),
      isPhoneLayout(639, 640),
    ]).toEqual([false, true, false, true]);
  });
});
