import { describe, expect, it } from "vitest";
import {
  EASE_IN_OUT,
  OPEN_CURVE,
  bezier,
  closePlan,
  openPlan,
  openShapeAt,
  pieceTransforms,
  shapeAt,
  timeToReach,
} from "./notchShapes";

describe("curves", () => {
  it("holds its ends, meets the curve's own points, and overshoots on opening", () => {
    expect([bezier(OPEN_CURVE, -1), bezier(OPEN_CURVE, 0), bezier(OPEN_CURVE, 1.5)]).toEqual([
      0, 0, 1,
    ]);
    // At parameter 0.5 the ease-in-out curve stands at x 0.479375, y 0.5.
    expect(bezier(EASE_IN_OUT, 0.479375)).toBeCloseTo(0.5, 9);
    const peak = Math.max(
      ...Array.from({ length: 99 }, (_, i) => bezier(OPEN_CURVE, (i + 1) / 100)),
    );
    expect(peak).toBeGreaterThan(1);
    expect(OPEN_CURVE.css).toBe("cubic-bezier(0.32, 1.25, 0.5, 1)");
  });

  it("finds the first 1/200 step at which a curve reaches a value", () => {
    const t = timeToReach(OPEN_CURVE, 0.6);
    expect(bezier(OPEN_CURVE, t)).toBeGreaterThanOrEqual(0.6);
    expect(bezier(OPEN_CURVE, t - 1 / 200)).toBeLessThan(0.6);
    expect(timeToReach(OPEN_CURVE, 0)).toBe(0);
    expect(timeToReach(EASE_IN_OUT, 2)).toBe(1);
  });
});

describe("plans", () => {
  it("opens from closed in 400 ms with the content once the shape reaches 0.6", () => {
    const plan = openPlan(0);
    expect(plan.shapeMs).toBe(400);
    expect(plan.contentDelayMs).toBe(Math.round(400 * timeToReach(OPEN_CURVE, 0.6)));
    expect(plan.contentDelayMs).toBeGreaterThan(0);
    expect(plan.contentDelayMs).toBeLessThan(400 * 0.6);
  });

  it.each([
    [0.3, 1, { contentMs: 90, shapeDelayMs: 40, shapeMs: 80, totalMs: 120 }],
    [1, 1, { contentMs: 90, shapeDelayMs: 40, shapeMs: 160, totalMs: 200 }],
    [0.8, 0, { contentMs: 0, shapeDelayMs: 0, shapeMs: 128, totalMs: 128 }],
    [0, 0.5, { contentMs: 45, shapeDelayMs: 40, shapeMs: 0, totalMs: 45 }],
  ])("closes from progress %s and content %s", (s, content, expected) => {
    expect(closePlan(s, content)).toEqual(expected);
  });

  it("continues an opening from where it stands, never shorter than half the time", () => {
    expect(openPlan(0.7)).toMatchObject({ shapeMs: 200, contentDelayMs: 0 });
    expect(openPlan(1).shapeMs).toBe(0);
    expect(openShapeAt(1, 50)).toBe(1);
    expect(openShapeAt(0.5, 200)).toBeCloseTo(1, 5);
  });
});

describe("pieces", () => {
  const record = {
    notch: true,
    zone: { x: 150, y: 0, w: 100, h: 30 },
    panel: { x: 10, y: 0, w: 400, h: 200 },
  };

  it("moves the shape straight from the zone to the panel", () => {
    expect(shapeAt(record, 0)).toEqual({ ...record.zone, r: 8 });
    expect(shapeAt(record, 0.5)).toEqual({ x: 80, y: 0, w: 250, h: 115, r: 13 });
    expect(shapeAt({ ...record, notch: false }, 0).r).toBe(15);
  });

  it("writes each piece as a translate and a scale rounded to 5 decimals", () => {
    expect(pieceTransforms({ x: 10, y: 0, w: 200, h: 100, r: 18 }, record.panel)).toEqual({
      body: "translate(10px, 0px) scale(0.5, 0.415)",
      strip: "translate(27.5px, 82px) scale(0.4125, 1)",
      left: "translate(10px, 82px) scale(1, 1)",
      right: "translate(192px, 82px) scale(1, 1)",
    });
    expect(pieceTransforms({ x: 0, y: 0, w: 30, h: 30, r: 6 }, record.panel).left).toBe(
      "translate(0px, 24px) scale(0.33333, 0.33333)",
    );
  });
});
