import { describe, expect, it } from "vitest";
import { parseMark, parseTime, stripInboxJson } from "./inboxMarks";

describe("inbox marks", () => {
  it.each([
    [
      "a plain mark",
      { id: "a", at: "2026-01-05T09:00:00Z", src: "note" },
      { id: "a", at: "2026-01-05T09:00:00Z", src: "note" },
    ],
    [
      "a fraction of a second",
      { id: "a", at: "2026-01-05T09:00:00.123Z", src: "clip" },
      { id: "a", at: "2026-01-05T09:00:00.123Z", src: "clip" },
    ],
    [
      "an id of 64",
      { id: "x".repeat(64), at: "", src: "share" },
      { id: "x".repeat(64), at: "", src: "share" },
    ],
    ["an id of 65", { id: "x".repeat(65), at: "", src: "share" }, null],
    ["an empty id", { id: "", src: "note" }, null],
    ["no object", "a", null],
    ["an unknown source", { id: "a", at: "", src: "fax" }, { id: "a", at: "", src: "share" }],
    [
      "a local-looking time",
      { id: "a", at: "2026-01-05 09:00:00", src: "note" },
      { id: "a", at: "", src: "note" },
    ],
    [
      "a time with an offset",
      { id: "a", at: "2026-01-05T09:00:00+01:00", src: "note" },
      { id: "a", at: "", src: "note" },
    ],
  ])("%s", (_name, value, expected) => {
    expect(parseMark(value)).toEqual(expected);
  });

  it("takes only UTC timestamp texts as times", () => {
    expect(parseTime("2026-01-05T09:00:00Z")).toBe("2026-01-05T09:00:00Z");
    for (const value of [
      "2026-01-05",
      "2026-01-05T09:00Z",
      "Mon, 05 Jan 2026",
      5,
      null,
      "2026-13-45T99:00:00Z",
    ])
      expect(parseTime(value)).toBe("");
  });

  it("strips the inbox states at the top and inside the state object", () => {
    expect(
      stripInboxJson({
        type: "paragraph",
        pgwInbox: { id: "a" },
        $: { pgwSnooze: "x", pgwDone: "y" },
      }),
    ).toEqual({ type: "paragraph" });
    expect(stripInboxJson({ type: "p", $: { pgwInbox: 1, other: 2 } })).toEqual({
      type: "p",
      $: { other: 2 },
    });
  });
});
