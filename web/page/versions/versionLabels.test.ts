import { describe, expect, it } from "vitest";
import {
  absoluteTime,
  authorsLabel,
  changeLabel,
  clockTime,
  dayLabel,
  groupVersions,
  relativeTime,
  wordLabel,
} from "./versionLabels";

// Local times: the labels read the device's calendar.
const NOW = new Date(2026, 2, 4, 10, 30, 0); // Wed, Mar 4 2026, 10:30 AM
const at = (y: number, mo: number, d: number, h = 0, mi = 0, s = 0) => new Date(y, mo, d, h, mi, s);

describe("version labels at a fixed now", () => {
  it.each([
    [at(2026, 2, 4, 0, 5), "12:05 AM"],
    [at(2026, 2, 4, 12, 0), "12:00 PM"],
    [at(2026, 2, 4, 15, 7), "3:07 PM"],
  ])("clockTime %s → %s", (date, label) => expect(clockTime(date)).toBe(label));

  it("absoluteTime", () => {
    expect(absoluteTime(at(2025, 11, 31, 23, 59))).toBe("Dec 31, 2025, 11:59 PM");
  });

  it.each([
    [at(2026, 2, 4, 0, 1), "Today"],
    [at(2026, 2, 3, 23, 59), "Yesterday"],
    [at(2026, 2, 3, 0, 0), "Yesterday"],
    [at(2026, 2, 2, 12), "Mon, Mar 2"],
    [at(2025, 2, 3, 12), "Mon, Mar 3, 2025"],
  ])("dayLabel %s → %s", (date, label) => expect(dayLabel(date, NOW)).toBe(label));

  it.each([
    [at(2026, 2, 4, 10, 30, 30), "Just now"], // a time in the future counts as now
    [at(2026, 2, 4, 10, 29, 1), "Just now"],
    [at(2026, 2, 4, 10, 29, 0), "1 minute ago"],
    [at(2026, 2, 4, 9, 31), "59 minutes ago"],
    [at(2026, 2, 4, 9, 30), "1 hour ago"],
    [at(2026, 2, 4, 0, 0), "10 hours ago"],
    [at(2026, 2, 3, 23, 0), "Yesterday"],
    [at(2026, 2, 1, 12), "3 days ago"],
    [at(2026, 1, 26, 12), "6 days ago"],
    [at(2026, 1, 25, 12), "Feb 25"],
    [at(2025, 11, 24, 12), "Dec 24, 2025"],
  ])("relativeTime %s → %s", (date, label) => expect(relativeTime(date, NOW)).toBe(label));

  it.each([
    [undefined, false, ""],
    [null, false, "First version"],
    [{ added: 12, removed: 3 }, false, "+12 \u22123 words"],
    [{ added: 1, removed: 1 }, false, "+1 \u22121 word"],
    [{ added: 1, removed: 0 }, false, "+1 word"],
    [{ added: 0, removed: 2 }, false, "\u22122 words"],
    [{ added: 0, removed: 0 }, true, "Title changed"],
    [{ added: 0, removed: 0 }, false, "No text changes"],
  ])("changeLabel %o (title changed: %s) → %s", (changes, titleChanged, label) =>
    expect(changeLabel(changes, titleChanged)).toBe(label),
  );

  it.each([
    [[], ""],
    [[{ name: "  " }, { name: " Ann " }], "Ann"],
    [[{ name: "Ann" }, { name: "Bo" }], "Ann and Bo"],
    [[{ name: "Ann" }, { name: "Bo" }, { name: "Cy" }], "Ann, Bo and 1 other"],
    [[{ name: "Ann" }, { name: "Bo" }, { name: "Cy" }, { name: "Di" }], "Ann, Bo and 2 others"],
  ])("authorsLabel %o → %s", (authors, label) => expect(authorsLabel(authors)).toBe(label));

  it.each([
    [0, "0 words"],
    [1, "1 word"],
    [1204, "1,204 words"],
  ])("wordLabel %i → %s", (count, label) => expect(wordLabel(count)).toBe(label));

  it("groups consecutive versions of one day under its label, keeping their order", () => {
    const versions = [
      at(2026, 2, 4, 9),
      at(2026, 2, 4, 8),
      at(2026, 2, 3, 20),
      at(2026, 2, 2, 20),
    ].map((d, i) => ({ id: String(i), createdAt: d.toISOString() }));
    expect(groupVersions(versions, NOW).map((g) => [g.label, g.versions.map((v) => v.id)])).toEqual(
      [
        ["Today", ["0", "1"]],
        ["Yesterday", ["2"]],
        ["Mon, Mar 2", ["3"]],
      ],
    );
  });
});
