// @vitest-environment node
import { describe, expect, it } from "vitest";
import { filterOpLabel, type ColumnType } from "./typedConstants";
import { pasteGrid, pastedCellTexts, parseTsv } from "./typedPaste";
import { parseFilters, parseOptions, parseSort } from "./typedState";
import {
  cellTags,
  coerceCell,
  formatNumber,
  inferColumnType,
  isValidValue,
  looksLikeUrl,
  parseCheckbox,
  parseDate,
  parseNumber,
  parseStrictDate,
  parseStrictNumber,
  todayIso,
  withOptionsFor,
} from "./typedValues";
import {
  compareCells,
  matchesFilter,
  selectionFollowsView,
  viewOrder,
  type TypedColumn,
} from "./typedView";

const column = (type: ColumnType, options: string[] = []): TypedColumn => ({
  id: "c",
  name: "C",
  type,
  options: options.map((name) => ({ name, color: "gray" })),
});

describe("reading numbers", () => {
  it.each([
    ["1 234,5", 12345, null],
    ["12%", 12, null],
    ["1e3", 1000, 1000],
    ["12.3.4", null, null],
    ["1,234,567.5", 1234567.5, 1234567.5],
    ["1\u202F234", 1234, 1234],
    [".5", 0.5, 0.5],
    ["-3", -3, -3],
    ["1234567890123456", 1234567890123456, null],
    ["abc", null, null],
    ["1e999", null, null],
  ])("%s reads leniently as %s and strictly as %s", (text, lenient, strict) => {
    expect(parseNumber(text)).toBe(lenient);
    expect(parseStrictNumber(text)).toBe(strict);
  });

  it.each([
    [1000, "1000"],
    [0.1 + 0.2, "0.3"],
    [1e21, "1e+21"],
    [-2.5, "-2.5"],
  ])("writes %s as %s", (value, text) => expect(formatNumber(value)).toBe(text));
});

describe("reading dates", () => {
  it.each([
    ["March 5th, 2024", "2024-03-05", "2024-03-05"],
    ["2024/3/5", "2024-03-05", "2024-03-05"],
    ["2024-03-05T10:00", "2024-03-05", null],
    ["Tue, 5 Mar. 2024", "2024-03-05", "2024-03-05"],
    ["2024-02-30", null, null],
    ["2024-02-29", "2024-02-29", "2024-02-29"],
    ["2023-02-29", null, null],
    ["due March 5th, 2024", "2024-03-05", null],
    ["March 2024", null, null],
    ["12.3.4", null, null],
  ])("%s reads as %s, strictly %s", (text, lenient, strict) => {
    expect(parseDate(text)).toBe(lenient);
    expect(parseStrictDate(text)).toBe(strict);
  });

  it("writes today as a local date", () => {
    expect(todayIso(new Date(2024, 0, 9, 23, 30))).toBe("2024-01-09");
  });
});

describe("checkboxes, links and validity", () => {
  it.each([
    ["Yes", true],
    ["yesyes", true],
    ["\u2714", true],
    [" [x] ", true],
    ["", false],
    ["off", false],
    ["\u2610", false],
    ["maybe", null],
  ])("%j reads as %s", (text, value) => expect(parseCheckbox(text)).toBe(value));

  it.each([
    ["https://a.example/x", true],
    ["WWW.example.com", true],
    ["mailto:a@b.c", true],
    ["see https://a.example", false],
    ["ftp://a", false],
  ])("%s looks like a link: %s", (text, value) => expect(looksLikeUrl(text)).toBe(value));

  it.each([
    ["number", ["12.3.4"], false],
    ["number", [""], true],
    ["date", ["2024-02-30"], false],
    ["checkbox", ["maybe"], false],
    ["select", ["anything"], true],
  ] as const)("a %s cell %j is valid: %s", (type, texts, valid) =>
    expect(isValidValue(type, texts)).toBe(valid),
  );
});

describe("converting cells between types", () => {
  it.each([
    ["yes to checkbox", ["yes"], "text", "checkbox", ["Yes"]],
    ["maybe is kept", ["maybe"], "text", "checkbox", ["maybe"]],
    ["1 234,5 is left as written", ["1 234,5"], "text", "number", ["1 234,5"]],
    ["grouped thousands convert", ["1,234"], "text", "number", ["1234"]],
    ["a named date becomes ISO", ["March 5th, 2024"], "text", "date", ["2024-03-05"]],
    ["tags join for a select", ["a", "b"], "multiSelect", "select", ["a, b"]],
    ["a select splits into tags", ["a, b, A"], "select", "multiSelect", ["a", "b"]],
    ["an empty cell stays one empty text", ["", " "], "text", "number", [""]],
    ["multi-select to text joins tags", ["x", "y"], "multiSelect", "text", ["x, y"]],
  ] as const)("%s", (_name, texts, from, to, expected) =>
    expect(coerceCell([...texts], from, to)).toEqual(expected),
  );

  it("splits tags at commas and drops repeats in any letter case", () => {
    expect(cellTags(["Red, blue", "RED", " ", "green,"])).toEqual(["Red", "blue", "green"]);
  });

  it("colours new options by their position and stops at 100", () => {
    const options = withOptionsFor([], ["a", "A", " b ", ""]);
    expect(options).toEqual([
      { name: "a", color: "blue" },
      { name: "b", color: "purple" },
    ]);
    const many = withOptionsFor(
      [],
      Array.from({ length: 120 }, (_, i) => `o${i}`),
    );
    expect(many).toHaveLength(100);
  });

  it.each([
    [["1", "2.5", ""], "number"],
    [["2024-03-05", "2024-03-06 noon"], "date"],
    [["March 5th, 2024"], "text"],
    [["yes", "No", "done"], "checkbox"],
    [["https://a.example", "www.b.example"], "url"],
    [["", " "], "text"],
    [["1", "x"], "text"],
  ] as const)("infers %j as %s", (values, type) => expect(inferColumnType(values)).toBe(type));
});

describe("sorting and filtering as a view", () => {
  const body = (values: string[]) => values.map((value) => [[value]]);

  it("sorts numbers descending with unparsable texts next to last and empty cells last", () => {
    const rows = body(["3", "", "n/a", "10", "1 000"]);
    expect(
      viewOrder([{ ...column("number"), id: "c" }], rows, { col: "c", dir: "desc" }, []),
    ).toEqual([5, 4, 1, 3, 2]);
    expect(viewOrder([column("number")], rows, { col: "c", dir: "asc" }, [])).toEqual([
      1, 4, 5, 3, 2,
    ]);
  });

  it("sorts selects by option order, texts by a numeric, case-blind collation, and keeps ties in table order", () => {
    const select = column("select", ["Not started", "In progress", "Done"]);
    expect(compareCells(select, ["done"], ["In progress"])).toBeGreaterThan(0);
    expect(compareCells(select, ["Other"], ["Done"])).toBeGreaterThan(0);
    expect(compareCells(column("text"), ["item 9"], ["Item 10"])).toBeLessThan(0);
    expect(
      viewOrder([column("text")], body(["b", "a", "B"]), { col: "c", dir: "asc" }, []),
    ).toEqual([2, 1, 3]);
  });

  it.each([
    [
      "a number before 10 hides empty and non-number cells",
      "number",
      "before",
      "10",
      ["5", "", "x", "20"],
      [1],
    ],
    ["an unparsable number value matches every row", "number", "before", "ten", ["5", ""], [1, 2]],
    ["an empty value matches every row", "text", "contains", " ", ["a", ""], [1, 2]],
    ["text contains ignores case", "text", "contains", "AB", ["xaby", "b"], [1]],
    ["a date after", "date", "after", "2024-03-01", ["2024-03-05", "2024-02-01", "soon"], [1]],
    ["multi-select has a tag", "multiSelect", "contains", "red", ["Red, blue", "reddish"], [1]],
    [
      "checkbox unchecked takes empty and unknown",
      "checkbox",
      "unchecked",
      "",
      ["Yes", "", "maybe"],
      [2, 3],
    ],
    ["is empty", "select", "isEmpty", "", ["a", " "], [2]],
  ] as const)("%s", (_name, type, op, value, cells, shown) => {
    expect(viewOrder([column(type)], body([...cells]), null, [{ col: "c", op, value }])).toEqual(
      shown,
    );
  });

  it("ignores sorts and filters on missing columns", () => {
    const rows = body(["b", "a"]);
    expect(
      viewOrder([column("text")], rows, { col: "gone", dir: "asc" }, [
        { col: "gone", op: "isEmpty", value: "" },
      ]),
    ).toEqual([1, 2]);
    expect(matchesFilter(column("text"), ["a"], { col: "c", op: "isNot", value: "A" })).toBe(false);
  });

  it.each([
    ["the same row", [1, 2, 3], 2, 2, true],
    ["rows in table order", [1, 2, 3], 1, 3, true],
    ["the header to a body row", [1, 2], 0, 2, true],
    ["a hidden row between them", [1, 3], 1, 3, false],
    ["a reordered view", [3, 2, 1], 1, 3, false],
    ["a hidden end", [1, 2], 1, 3, false],
  ] as const)("a selection across %s follows the view: %s", (_name, order, r1, r2, follows) =>
    expect(selectionFollowsView(order, r1, r2)).toBe(follows),
  );

  it("names operators by column type", () => {
    expect(filterOpLabel("before", "number")).toBe("Less than");
    expect(filterOpLabel("before", "date")).toBe("Is before");
    expect(filterOpLabel("notContains", "multiSelect")).toBe("Does not have");
  });
});

describe("saved state from other devices", () => {
  it("reads malformed or oversized state as defaults and caps", () => {
    expect(parseSort({ col: "", dir: "desc" })).toBeNull();
    expect(parseSort({ col: "a", dir: "sideways" })).toEqual({ col: "a", dir: "asc" });
    expect(parseSort("a")).toBeNull();
    const filters = parseFilters([
      { col: "a", op: "resembles", value: "x" },
      { col: "", op: "is", value: "x" },
      { col: "a", op: "is", value: "v".repeat(10_000) },
      ...Array.from({ length: 10 }, () => ({ col: "b", op: "isEmpty" })),
    ]);
    expect(filters).toHaveLength(8);
    expect(filters[0]).toEqual({ col: "a", op: "is", value: "v".repeat(200) });
    expect(filters[1]).toEqual({ col: "b", op: "isEmpty", value: "" });
    const options = parseOptions([
      ...Array.from({ length: 500 }, (_, i) => ({ name: ` o${i} `, color: i ? "blue" : "teal" })),
      { name: "O1", color: "red" },
    ]);
    expect(options).toHaveLength(100);
    expect(options[0]).toEqual({ name: "o0", color: "gray" });
    expect(parseOptions({ name: "x" })).toEqual([]);
  });
});

describe("pasting grids", () => {
  it("reads tabs, quoted cells, CRLF and a trailing newline", () => {
    expect(parseTsv('a\t"b\tc"\r\n"say ""hi"""\t"open\nnext\r\n')).toEqual([
      ["a", "b\tc"],
      ['say "hi"', '"open'],
      ["next"],
    ]);
    expect(parseTsv("x\n")).toEqual([["x"]]);
    expect(parseTsv("a\t\tb")).toEqual([["a", "", "b"]]);
  });

  it("reads 600 lines as 600 rows", () => {
    const text = Array.from({ length: 600 }, (_, i) => `${i}\tv`).join("\r\n");
    expect(parseTsv(text)).toHaveLength(600);
  });

  it.each([
    ["a tab makes a grid", "a\tb", "text", false, true, [["a", "b"]]],
    ["lines in a text column paste as text", "a\nb", "text", false, true, null],
    ["lines from an HTML table make a grid", "a\nb", "text", true, true, [["a"], ["b"]]],
    [
      "lines in a date column make a grid",
      "2024-01-01\n2024-01-02\n",
      "date",
      false,
      true,
      [["2024-01-01"], ["2024-01-02"]],
    ],
    ["one value in a filled number cell pastes as text", "12", "number", false, false, null],
    ["one value in an empty number cell", "12", "number", false, true, [["12"]]],
    ["blank text", " \n", "select", false, true, null],
  ] as const)("%s", (_name, text, type, fromTable, cellEmpty, grid) => {
    expect(pasteGrid(text, type, { fromTable, cellEmpty })).toEqual(grid);
  });

  it.each([
    ["text", "a\nb", ["a", "b"]],
    ["number", "1,234", ["1234"]],
    ["number", "1 234,5", ["1 234,5"]],
    ["checkbox", "x", ["Yes"]],
    ["select", "a\nb", ["a b"]],
    ["multiSelect", "a, b\nA", ["a", "b"]],
    ["multiSelect", " ", [""]],
  ] as const)("a pasted %s value %j becomes %j", (type, text, texts) =>
    expect(pastedCellTexts(type, text)).toEqual(texts),
  );
});
