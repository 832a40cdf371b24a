import { describe, expect, it } from "vitest";
import { layoutMargin, type MarginItem } from "./layoutMargin";

const card = (id: string, top: number, height = 50): MarginItem => ({ id, top, height });

describe("layoutMargin", () => {
  it.each<[string, MarginItem[], string | null, Record<string, number>]>([
    [
      "keeps cards with room at their lines",
      [card("a", 0), card("b", 100)],
      null,
      { a: 0, b: 100 },
    ],
    [
      "puts a second card on one line 8 below the first",
      [card("a", 40), card("b", 40)],
      null,
      { a: 40, b: 98 },
    ],
    [
      "pushes a chain of cards down",
      [card("a", 0), card("b", 10), card("c", 20)],
      null,
      { a: 0, b: 58, c: 116 },
    ],
    ["orders by line, not by list", [card("b", 300), card("a", 0)], null, { a: 0, b: 300 }],
    [
      "keeps the selected second card level and pushes the first up",
      [card("a", 40), card("b", 40)],
      "b",
      { a: -18, b: 40 },
    ],
    [
      "pushes cards before the selected one up only as far as needed",
      [card("a", 0), card("b", 90), card("c", 100), card("d", 110)],
      "c",
      { a: -16, b: 42, c: 100, d: 158 },
    ],
    [
      "ignores a selection that is not in the margin",
      [card("a", 0), card("b", 0)],
      "x",
      { a: 0, b: 58 },
    ],
  ])("%s", (_name, items, activeId, expected) => {
    expect(Object.fromEntries(layoutMargin(items, activeId))).toEqual(expected);
  });
});
