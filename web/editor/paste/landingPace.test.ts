// @vitest-environment node
import { describe, expect, it } from "vitest";
import { firstLandingShare, MAX_LANDING_FRAMES, nextLandingShare } from "./landingPace";

const FLOOR = 1 / MAX_LANDING_FRAMES;

describe("the pace of a long paste", () => {
  it.each([
    ["a frame at the aim keeps its share", 400, 0.1, 400, 0.1],
    ["a frame twice too slow halves it", 800, 0.2, 400, 0.1],
    ["a fast frame lets the rest in at once", 10, 0.2, 350, 1],
    ["a frame that took no time lets the rest in at once", 0, 0.2, 350, 1],
    ["a frame that landed nothing gives the smallest share", 40, 0, 350, FLOOR],
    ["a very slow frame still lands the smallest share", 100_000, 0.01, 350, FLOOR],
    ["no time for work at all gives the smallest share", 50, 0.2, 0, FLOOR],
  ])("%s", (_name, lastMs, lastShare, frameMs, share) => {
    expect(nextLandingShare(lastMs, lastShare, frameMs)).toBeCloseTo(share);
  });

  it("lands a short paste in its first frame and a long one over several", () => {
    expect(firstLandingShare(40_000)).toBe(1);
    const share = firstLandingShare(500_000);
    expect(share).toBeGreaterThan(FLOOR);
    expect(share).toBeLessThan(0.5);
  });
});
