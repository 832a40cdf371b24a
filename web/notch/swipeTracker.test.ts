import { describe, expect, it } from "vitest";
import { PHASE } from "./notchShapes";
import type { NotchScroll } from "./notchRecords";
import {
  SwipeTracker,
  rubberBand,
  snapDecision,
  trackOffset,
  type SwipeContext,
} from "./swipeTracker";

const W = 400;

function sample(
  phase: number,
  dx: number,
  t: number,
  extra: Partial<NotchScroll> = {},
): NotchScroll {
  return { dx, dy: 0, phase, momentumPhase: 0, precise: true, inverted: false, t, ...extra };
}

/** Feeds a began sample, then changes of dx every 10 ms, then an end; answers every result. */
function swipe(tracker: SwipeTracker, deltas: number[], context: SwipeContext, step = 10) {
  const results = [tracker.feed(sample(PHASE.began, deltas[0] ?? 0, 0), context)];
  deltas
    .slice(1)
    .forEach((dx, i) =>
      results.push(tracker.feed(sample(PHASE.changed, dx, (i + 1) * step), context)),
    );
  results.push(tracker.feed(sample(PHASE.ended, 0, deltas.length * step), context));
  return results;
}

const both: SwipeContext = { canPrev: true, canNext: true, busy: false };
const lastPage: SwipeContext = { canPrev: true, canNext: false, busy: false };

describe("release rules", () => {
  it.each([
    ["half the width toward next", 200, 0, both, 1],
    ["a 0.9 pt/ms flick of 10 %", 40, 0.9, both, 1],
    ["the same 10 % slowly", 40, 0.1, both, 0],
    ["a flick under 8 %", 30, 2, both, 0],
    ["half the width back", -200, 0, both, -1],
    ["a back flick of 10 %", -40, -0.9, both, -1],
    ["38 % past the last page", 152, 0, lastPage, "create"],
    ["a flick of 15 % past the last page", 60, 0.9, lastPage, "create"],
    ["a flick of 10 % past the last page", 40, 0.9, lastPage, 0],
    ["back from the first page", -300, 0, { ...both, canPrev: false }, 0],
  ] as const)("%s", (_name, position, velocity, context, expected) => {
    expect(snapDecision({ position, width: W, velocity, ...context })).toBe(expected);
  });

  it("gives nothing for a panel without width", () => {
    expect(snapDecision({ position: 100, width: 0, velocity: 9, ...both })).toBe(0);
  });

  it("follows the fingers up to a page and stretches past an end", () => {
    expect(rubberBand(W, W)).toBeCloseTo((1 - 1 / 1.55) * W, 6);
    expect(rubberBand(-5, W)).toBe(0);
    expect(trackOffset(100, W, true, true)).toBe(-100);
    expect(trackOffset(900, W, true, true)).toBe(-W);
    expect(trackOffset(100, W, true, false)).toBeCloseTo(-rubberBand(100, W), 6);
    expect(trackOffset(-100, W, false, true)).toBeCloseTo(rubberBand(100, W), 6);
  });
});

describe("SwipeTracker", () => {
  it("ignores mouse wheels and momentum, so they never start a swipe", () => {
    const tracker = new SwipeTracker(W);
    expect(tracker.feed(sample(PHASE.none, 50, 0, { precise: false }), both).kind).toBe("ignore");
    expect(tracker.feed(sample(PHASE.began, 50, 0, { precise: false }), both).kind).toBe("ignore");
    expect(
      tracker.feed(sample(PHASE.none, 50, 0, { momentumPhase: PHASE.changed }), both).kind,
    ).toBe("ignore");
    expect(tracker.preventDom(0, 10)).toBe(false);
  });

  it("locks to the axis of its first movement", () => {
    const tracker = new SwipeTracker(W);
    tracker.feed(sample(PHASE.began, 0, 0), both);
    expect(tracker.feed(sample(PHASE.changed, 3, 10, { dy: 8 }), both).kind).toBe("ignore");
    expect(tracker.feed(sample(PHASE.changed, 50, 20), both).kind).toBe("ignore");
    expect(tracker.preventDom(50, 0)).toBe(false);
    expect(tracker.feed(sample(PHASE.ended, 0, 30), both).kind).toBe("ignore");
  });

  it("flips on a long drag and snaps back on a short slow one", () => {
    const long = swipe(new SwipeTracker(W), [50, 50, 50, 50, 50], both, 40);
    expect(long.at(-2)).toMatchObject({ kind: "track", offset: -250, card: "hidden" });
    expect(long.at(-1)).toEqual({ kind: "release", decision: 1 });
    expect(swipe(new SwipeTracker(W), [10, 10, 10, 10], both, 40).at(-1)).toEqual({
      kind: "release",
      decision: 0,
    });
  });

  it("honours inverted scrolling", () => {
    const back = new SwipeTracker(W);
    back.feed(sample(PHASE.began, 100, 0, { inverted: true }), both);
    expect(back.feed(sample(PHASE.changed, 150, 40, { inverted: true }), both)).toMatchObject({
      offset: 250,
    });
  });

  it("arms the new-note card once past 0.38 of the width at the last page", () => {
    const tracker = new SwipeTracker(W);
    const results = swipe(tracker, [40, 40, 40, 40, 40, -60, 60, 20], lastPage, 40);
    const frames = results.filter((result) => result.kind === "track");
    expect(frames.map((frame) => frame.card)).toEqual([
      "peek",
      "peek",
      "peek",
      "armed",
      "armed",
      "peek",
      "armed",
      "armed",
    ]);
    expect(frames.filter((frame) => frame.armedNow)).toHaveLength(1);
    expect(results.at(-1)).toEqual({ kind: "release", decision: "create" });
  });

  it("skips a gesture that starts while a snap runs, and stops native scroll only while swiping", () => {
    const tracker = new SwipeTracker(W);
    expect(tracker.feed(sample(PHASE.began, 80, 0), { ...both, busy: true }).kind).toBe("ignore");
    expect(tracker.feed(sample(PHASE.changed, 80, 10), both).kind).toBe("ignore");
    expect(tracker.preventDom(80, 0)).toBe(false);
    tracker.feed(sample(PHASE.ended, 0, 20), both);
    tracker.feed(sample(PHASE.began, 80, 30), both);
    expect(tracker.preventDom(0, 50)).toBe(true);
  });

  it("releases a running swipe back to rest when a new gesture begins", () => {
    const tracker = new SwipeTracker(W);
    tracker.feed(sample(PHASE.began, 120, 0), both);
    expect(tracker.feed(sample(PHASE.began, 10, 50), both)).toEqual({
      kind: "release",
      decision: 0,
    });
  });
});
