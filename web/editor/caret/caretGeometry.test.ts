// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  affinityOfKey,
  emptyBlockCaret,
  estimatedTextBox,
  fitCandidates,
  fitToText,
  isTransparentColor,
  pickCaretLine,
  settleAffinity,
  textHeight,
  type CaretAffinity,
  type CaretBox,
  type FontMetrics,
} from "./caretGeometry";
import { familyWithoutArabic, isArabicChar } from "./fontProbe";

// A Latin face of 19 px glyphs inside a 28 px line box widened by the Arabic fallback.
const MIXED: FontMetrics = { boxH: 28, glyphH: 19, shift: 3 };

// A soft wrap: the end of the upper line and the start of the lower one, as a browser reports it.
const UPPER_END: CaretBox = { x: 300, top: 100, height: 19 };
const LOWER_START: CaretBox = { x: 10, top: 125, height: 19 };
const WRAP = [LOWER_START, UPPER_END, { ...LOWER_START, top: 126 }];

describe("pickCaretLine", () => {
  const point = (y: number): CaretAffinity => ({ kind: "point", y, at: 0 });
  it.each([
    ["downstream takes the lower line", { kind: "downstream" } as const, LOWER_START],
    ["upstream takes the upper line", { kind: "upstream" } as const, UPPER_END],
    ["a pointer on the upper line takes it", point(110), UPPER_END],
    ["a pointer 2 px above the upper line still takes it", point(98), UPPER_END],
    ["a pointer on the lower line takes it", point(140), LOWER_START],
    ["a pointer between lines takes the nearer by middle", point(122.5), LOWER_START],
    ["a pointer just above the gap's middle takes the upper line", point(121.5), UPPER_END],
    ["a pointer far below takes the nearest", point(400), LOWER_START],
  ])("at a soft wrap, %s", (_name, affinity, expected) => {
    expect(pickCaretLine(WRAP, affinity)).toBe(expected);
  });

  it("ignores flat and non-finite candidates and gives null when nothing is left", () => {
    const flat = { x: 5, top: 10, height: 0.5 };
    const lost = { x: Number.NaN, top: 10, height: 19 };
    expect(pickCaretLine([flat, lost], { kind: "downstream" })).toBeNull();
    expect(pickCaretLine([flat, UPPER_END], { kind: "downstream" })).toBe(UPPER_END);
    expect(pickCaretLine([], { kind: "upstream" })).toBeNull();
  });

  it("counts tops within 2 px as one line and keeps the first of them", () => {
    const first = { x: 40, top: 100, height: 19 };
    const second = { x: 41, top: 101.5, height: 19 };
    expect(pickCaretLine([first, second], { kind: "downstream" })).toBe(first);
  });
});

describe("settleAffinity", () => {
  it.each([
    [
      "a pointer on the upper line becomes upstream",
      { kind: "point", y: 110, at: 500 },
      "upstream",
    ],
    [
      "a pointer on the lower line becomes downstream",
      { kind: "point", y: 135, at: 500 },
      "downstream",
    ],
    [
      "a pointer older than a second falls back to downstream",
      { kind: "point", y: 110, at: 0 },
      "downstream",
    ],
    ["upstream stays", { kind: "upstream" }, "upstream"],
  ] as const)("%s", (_name, affinity, expected) => {
    expect(settleAffinity(affinity, WRAP, 1200).kind).toBe(expected);
  });
});

describe("affinityOfKey", () => {
  const key = (name: string, mods: { ctrlKey?: boolean; metaKey?: boolean } = {}) => ({
    key: name,
    ctrlKey: mods.ctrlKey ?? false,
    metaKey: mods.metaKey ?? false,
  });
  it.each([
    ["End", key("End"), false, "upstream"],
    ["Control+E", key("e", { ctrlKey: true }), false, "upstream"],
    ["Command+ArrowRight", key("ArrowRight", { metaKey: true }), false, "upstream"],
    [
      "Command+ArrowLeft in right-to-left text",
      key("ArrowLeft", { metaKey: true }),
      true,
      "upstream",
    ],
    [
      "Command+ArrowLeft in left-to-right text",
      key("ArrowLeft", { metaKey: true }),
      false,
      "downstream",
    ],
    ["Home", key("Home"), false, "downstream"],
    ["a letter", key("e"), false, "downstream"],
    ["Shift alone", key("Shift"), false, null],
    ["Meta alone", key("Meta"), false, null],
  ] as const)("%s → %s", (_name, event, rtl, expected) => {
    expect(affinityOfKey(event, rtl)?.kind ?? null).toBe(expected);
  });
});

describe("fitting boxes to the glyphs", () => {
  it("textHeight and estimatedTextBox follow the font size", () => {
    expect(textHeight(16)).toBe(18.9);
    expect(textHeight(14)).toBe(16.5);
    expect(estimatedTextBox(16)).toEqual({ boxH: 18.9, glyphH: 18.9, shift: 0 });
  });

  it.each([
    [
      "a full line box keeps its top",
      { x: 7, top: 100, height: 28 },
      { x: 7, top: 103, height: 19 },
    ],
    [
      "a box within 1.5 px of the line box keeps its top",
      { x: 7, top: 100, height: 29.5 },
      { x: 7, top: 103, height: 19 },
    ],
    [
      "a taller box is centred on the line box",
      { x: 7, top: 100, height: 40 },
      { x: 7, top: 109, height: 19 },
    ],
  ])("fitToText: %s", (_name, rect, expected) => {
    expect(fitToText(rect, MIXED)).toEqual(expected);
  });

  it("fitCandidates keeps glyph-high boxes, lends their height to tall ones around them, else fits", () => {
    const glyph = { x: 50, top: 103, height: 19 };
    const small = { x: 60, top: 200, height: 10 };
    const tallAround = { x: 49, top: 100, height: 28 };
    const tallElsewhere = { x: 90, top: 300, height: 28 };
    expect(fitCandidates([tallAround, glyph, small, tallElsewhere], MIXED)).toEqual([
      { x: 49, top: 103, height: 19 },
      glyph,
      small,
      { x: 90, top: 303, height: 19 },
    ]);
  });

  it.each([
    [
      "left-to-right with a line height sits inside the start padding",
      {
        left: 0,
        right: 600,
        top: 50,
        width: 600,
        height: 30,
        paddingLeft: 24,
        paddingRight: 8,
        paddingTop: 4,
        lineHeight: 32,
        rtl: false,
      },
      { x: 24, top: 50 + 4 + 2 + 3, height: 19 },
    ],
    [
      "right-to-left starts at the right padding",
      {
        left: 0,
        right: 600,
        top: 50,
        width: 600,
        height: 30,
        paddingLeft: 24,
        paddingRight: 8,
        paddingTop: 0,
        lineHeight: 28,
        rtl: true,
      },
      { x: 592, top: 53, height: 19 },
    ],
    [
      "a normal line height counts as the line box",
      {
        left: 10,
        right: 600,
        top: 50,
        width: 590,
        height: 30,
        paddingLeft: 0,
        paddingRight: 0,
        paddingTop: 0,
        lineHeight: Number.NaN,
        rtl: false,
      },
      { x: 10, top: 53, height: 19 },
    ],
    [
      "an element without a size has no caret",
      {
        left: 0,
        right: 0,
        top: 0,
        width: 0,
        height: 0,
        paddingLeft: 0,
        paddingRight: 0,
        paddingTop: 0,
        lineHeight: 20,
        rtl: false,
      },
      null,
    ],
  ])("emptyBlockCaret: %s", (_name, layout, expected) => {
    expect(emptyBlockCaret(layout, MIXED)).toEqual(expected);
  });
});

describe("isTransparentColor", () => {
  it.each([
    ["", true],
    ["transparent", true],
    [" Transparent ", true],
    ["rgba(0, 0, 0, 0)", true],
    ["rgba(10, 20, 30, 0.0)", true],
    ["rgba(10, 20, 30, 0%)", true],
    ["rgb(10 20 30 / 0)", true],
    ["rgb(10 20 30 / 0%)", true],
    ["rgba(10, 20, 30, 0.5)", false],
    ["rgba(10, 20, 30, 1%)", false],
    ["rgb(10, 20, 30)", false],
    ["#000", false],
    ["var(--pgw-c-red)", false],
  ])("%j → %s", (color, expected) => {
    expect(isTransparentColor(color)).toBe(expected);
  });
});

describe("font probe families", () => {
  it.each([
    [
      '"Pgw Arabic", -apple-system, "Segoe UI", sans-serif',
      '-apple-system, "Segoe UI", sans-serif',
    ],
    ["Georgia, 'Pgw Arabic', serif", "Georgia, serif"],
    ['"Pgw Arabic Amiri", Georgia', "Georgia"],
    ['"Pgw Arabic"', '"Pgw Arabic"'],
  ])("without Arabic: %s → %s", (family, expected) => {
    expect(familyWithoutArabic(family)).toBe(expected);
  });

  it("tells Arabic letters from Latin ones", () => {
    expect(["ب", "ع", "x", "é", ""].map(isArabicChar)).toEqual([true, true, false, false, false]);
  });
});
