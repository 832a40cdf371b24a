import { describe, expect, it } from "vitest";
import {
  agoLabel,
  changeOf,
  clientLabel,
  dayLabel,
  durationLabel,
  formatBytes,
  formatCount,
  formatShare,
  niceMax,
  sumLast,
} from "./format";

const NOW = Date.parse("2026-10-20T12:00:00Z");
const hoursAgo = (h: number) => new Date(NOW - h * 3_600_000).toISOString();

describe("admin number formatting", () => {
  it.each([
    [formatBytes(1536), "1.5 KB"],
    [formatBytes(10240), "10 KB"],
    [formatBytes(1023), "1023 B"],
    [formatBytes(0), "0 B"],
    [formatBytes(Number.NaN), "0 B"],
    [formatBytes(1024 ** 6 * 3), "3072 PB"],
    [formatCount(1234567.4), "1,234,567"],
    [formatCount(Number.POSITIVE_INFINITY), "0"],
    [formatShare(0.0004), "<0.1%"],
    [formatShare(0.045), "4.5%"],
    [formatShare(0.456), "46%"],
    [formatShare(null), "–"],
    [durationLabel(3660), "1 h 1 min"],
    [durationLabel(90000), "1 d 1 h"],
    [durationLabel(7200), "2 h"],
    [durationLabel(59.9), "59 s"],
    [dayLabel("2026-10-13"), "Oct 13"],
    [dayLabel("soon"), "soon"],
    [agoLabel(hoursAgo(30), NOW), "yesterday"],
    [agoLabel(hoursAgo(0.5), NOW), "30 min ago"],
    [agoLabel(hoursAgo(24 * 40), NOW), "Sep 10, 2026"],
    [agoLabel(null, NOW), "never"],
    [agoLabel(hoursAgo(-1), NOW), "just now"],
    [clientLabel("ios", "1.2"), "iOS app · 1.2"],
    [clientLabel("web", null), "Web"],
  ])("gives %s = %s", (actual, expected) => {
    expect(actual).toBe(expected);
  });

  it.each([
    [130, 200],
    [1000, 1000],
    [1001, 2000],
    [0.5, 1],
    [Number.NaN, 1],
  ])("puts the scale top of %s at %s", (n, top) => {
    expect(niceMax(n)).toBe(top);
  });

  it.each([
    [0, 5, { direction: "down", label: "-100%" }],
    [150, 100, { direction: "up", label: "+50%" }],
    [5, 0, { direction: "up", label: "new" }],
    [100, 100, { direction: "flat", label: "0%" }],
    [0, 0, null],
  ])("changes from %s against %s by %j", (current, previous, change) => {
    expect(changeOf(current, previous)).toEqual(change);
  });

  it("sums the last entries only", () => {
    expect(sumLast([{ n: 1 }, { n: 2 }, { n: 3 }], 2, (entry) => entry.n)).toBe(5);
  });
});
