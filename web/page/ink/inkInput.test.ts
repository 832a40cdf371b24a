import { describe, expect, it } from "vitest";
import { defaultFingerDraw, pointerAction, strokePressure, type PointerState } from "./inkPointer";
import { DEFAULT_INK_PREFS, parseInkPrefs } from "./inkPrefs";
import { inkHistoryKey } from "./useInkKeys";

const idle: PointerState = {
  canDraw: true,
  fingerDraw: false,
  penDown: false,
  lastPenAt: null,
  now: 10_000,
};
const pen = { pointerType: "pen", button: 0, buttons: 1 };
const touch = { pointerType: "touch", button: 0, buttons: 1 };
const mouse = { pointerType: "mouse", button: 0, buttons: 1 };

describe("pointerAction", () => {
  it.each([
    ["no right to draw", pen, { canDraw: false }, "pass"],
    ["pen tip", pen, {}, "tool"],
    ["pen eraser flag", { ...pen, buttons: 33 }, {}, "erase"],
    ["pen eraser button", { ...pen, button: 5, buttons: 0 }, {}, "erase"],
    ["finger, finger drawing off", touch, {}, "pass"],
    ["finger, finger drawing on", touch, { fingerDraw: true }, "tool"],
    ["finger while a pen is down", touch, { fingerDraw: true, penDown: true }, "reject"],
    ["finger 999 ms after the pen", touch, { lastPenAt: 9_001 }, "reject"],
    ["finger 1000 ms after the pen", touch, { fingerDraw: true, lastPenAt: 9_000 }, "tool"],
    ["mouse, drawing off", mouse, {}, "pass"],
    ["mouse, drawing on", mouse, { fingerDraw: true }, "tool"],
    ["right mouse button", { ...mouse, button: 2 }, { fingerDraw: true }, "pass"],
    ["mouse right after a pen", mouse, { fingerDraw: true, penDown: true }, "tool"],
  ] as const)("%s", (_, event, state, expected) => {
    expect(pointerAction(event, { ...idle, ...state })).toBe(expected);
  });

  it("lets a finger draw by default only without a coarse pointer or a seen pen", () => {
    expect([
      defaultFingerDraw(false, false),
      defaultFingerDraw(true, false),
      defaultFingerDraw(false, true),
    ]).toEqual([true, false, false]);
  });

  it("draws without reported pressure at half", () => {
    expect([0, -1, NaN, undefined, 0.3, 4].map(strokePressure)).toEqual([
      0.5, 0.5, 0.5, 0.5, 0.3, 1,
    ]);
  });
});

describe("parseInkPrefs", () => {
  it("gives the defaults for a missing or broken value", () => {
    expect(parseInkPrefs(null)).toEqual(DEFAULT_INK_PREFS);
    expect(parseInkPrefs("{not json")).toEqual(DEFAULT_INK_PREFS);
    expect(parseInkPrefs("[1,2]")).toEqual(DEFAULT_INK_PREFS);
  });

  it("keeps valid members and replaces each invalid one by its default", () => {
    const stored = JSON.stringify({
      tool: "eraser",
      color: { pen: "red", highlighter: "purple" },
      width: { pen: 5, highlighter: 2 },
      fingerDraw: "yes",
      penSeen: true,
    });
    expect(parseInkPrefs(stored)).toEqual({
      tool: "eraser",
      color: { pen: "red", highlighter: "yellow" },
      width: { pen: 1, highlighter: 2 },
      penSeen: true,
    });
    expect(parseInkPrefs('{"fingerDraw":false}').fingerDraw).toBe(false);
  });
});

describe("inkHistoryKey", () => {
  const key = (key: string, mods: Partial<KeyboardEvent> = {}) => ({
    key,
    metaKey: false,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    ...mods,
  });
  it.each([
    [key("z", { ctrlKey: true }), false, "undo"],
    [key("Z", { ctrlKey: true, shiftKey: true }), false, "redo"],
    [key("y", { ctrlKey: true }), false, "redo"],
    [key("y", { metaKey: true }), true, null],
    [key("z", { metaKey: true }), true, "undo"],
    [key("z", { ctrlKey: true }), true, null],
    [key("z", { ctrlKey: true, altKey: true }), false, null],
    [key("z"), false, null],
  ] as const)("%o on Apple %s → %s", (event, apple, expected) => {
    expect(inkHistoryKey(event, apple)).toBe(expected);
  });
});
