import { describe, expect, it } from "vitest";
import type { PageEntry } from "../../workspace/pages";
import { testPageEntry } from "../../workspace/testWorkspace";
import {
  fuseSemantic,
  localMatches,
  mergePageResults,
  reciprocalRankFusion,
  snippetParts,
  stableOrder,
} from "./pageResults";
import {
  commandScore,
  commonCommands,
  fuzzyScore,
  parsePaletteQuery,
  rankCommands,
} from "./scoring";
import { buildSwitcherList } from "./switcherList";
import {
  clampSelected,
  replacedPicker,
  switcherReducer,
  SWITCHER_CLOSED,
  type OpenPicker,
} from "./switcherState";

function page(id: string, title: string, fields: Partial<PageEntry> = {}): PageEntry {
  return testPageEntry(id, { title, createdAt: "", ...fields });
}

const hit = (id: string, titleHit = false) => ({
  id,
  score: 1,
  titleHit,
  bodyHit: !titleHit,
  terms: [],
  fuzzy: false,
});

describe("fuzzyScore", () => {
  it.each<[string, string, number | null]>([
    ["Meeting notes", "meet", 891],
    ["Meeting notes", "notes", 800],
    ["Meeting notes", "mtng", 260],
    ["Meeting notes", "notes meet", 800],
    ["Meeting notes", "meet zzz", null],
    ["lab", "ab", 600],
    ["lab", "lb", null],
    ["Café", "cafe", 1000],
    ["Project (alpha)", "alpha", 800],
    ["Anything", "", 0],
    ["abcdefghijklmnop", "aeimo", 220],
    ["abcdefghijklmnopqrstuvwxyz", "acegikmoqsuw", 100],
  ])("%s for %s scores %s", (text, query, score) => expect(fuzzyScore(text, query)).toBe(score));
});

describe("commands", () => {
  const newPage = { id: "app.newPage", label: "New page", keywords: "create add", common: 1 };
  const settings = { id: "app.settings", label: "Settings", common: 2 };
  const off = { id: "x.off", label: "New window", disabled: "Not here", common: 0 };
  const list = [off, settings, newPage];

  it("scores keywords 150 below the label", () => {
    expect([
      commandScore(newPage, "add"),
      commandScore(newPage, "new"),
      commandScore(newPage, "zz"),
    ]).toEqual([650, 895, null]);
  });

  it("ranks enabled first, then by score, and leaves the order alone for no query", () => {
    expect(rankCommands(list, "new").map((c) => c.id)).toEqual(["app.newPage", "x.off"]);
    expect(rankCommands(list, " ").map((c) => c.id)).toEqual([
      "x.off",
      "app.settings",
      "app.newPage",
    ]);
    expect(commonCommands(list, 1).map((c) => c.id)).toEqual(["app.newPage"]);
  });

  it.each([
    ["  > new ", { commandsOnly: true, query: "new" }],
    [">", { commandsOnly: true, query: "" }],
    [" a>b ", { commandsOnly: false, query: "a>b" }],
  ])("reads %j", (text, expected) => expect(parsePaletteQuery(text)).toEqual(expected));
});

describe("page results", () => {
  it("orders title matches by closeness, recents, prefix, title and id, without the trash", () => {
    const pages = [
      page("z", "Zeta plan"),
      page("p", "Plan B"),
      page("r", "Roadmap plan"),
      page("t", "Plan", { deletedAt: "2026-01-01" }),
      page("f", "Pxlxaxn"),
    ];
    expect(localMatches(pages, ["r"], "plan").map((p) => p.id)).toEqual(["r", "p", "z", "f"]);
    expect(localMatches(pages, [], "plan", 2).map((p) => p.id)).toEqual(["p", "r"]);
  });

  it("merges titles, device hits and server hits without repeats or hidden pages", () => {
    const pages = new Map([
      ["a", page("a", "Alpha")],
      ["b", page("b", "Beta")],
      ["c", page("c", "Gamma")],
      ["h", page("h", "Hidden")],
    ]);
    const merged = mergePageResults({
      titleMatches: [pages.get("a") as PageEntry],
      localHits: [hit("c"), hit("b", true), hit("gone"), hit("h")],
      serverHits: [
        { id: "a", title: "x", icon: null, snippet: "server <b>a</b>" },
        { id: "s", title: "Shared", icon: "📄", snippet: "" },
        { id: "h", title: "Hidden", icon: null, snippet: "" },
      ],
      pages,
      hidden: (id) => id === "h",
    });
    expect(merged.map((r) => [r.id, r.source, r.serverSnippet ?? null])).toEqual([
      ["a", "title", "server <b>a</b>"],
      ["b", "local", null],
      ["c", "local", null],
      ["s", "server", ""],
    ]);
  });

  it("fuses by reciprocal rank", () => {
    expect(reciprocalRankFusion(["A", "B"], ["B", "C"])).toEqual(["B", "A", "C"]);
    expect(reciprocalRankFusion(["A"], ["C"], { limit: 1 })).toEqual(["A"]);
    expect(() => reciprocalRankFusion([], [], { k: -1 })).toThrow("k must be zero or more");
  });

  it("keeps title results first when meaning hits arrive", () => {
    const pages = new Map([
      ["t", page("t", "Title")],
      ["k", page("k", "Key")],
    ]);
    const results = [
      { id: "t", title: "Title", icon: null, source: "title" as const },
      { id: "k", title: "Key", icon: null, source: "local" as const },
    ];
    const meaning = (id: string, title = "") => ({
      id,
      title,
      icon: null,
      snippet: "",
      start: 0,
      end: 0,
    });
    const fused = fuseSemantic(
      results,
      [meaning("m", "Meant"), meaning("t"), meaning("x")],
      pages,
      () => false,
    );
    expect(fused.map((r) => [r.id, r.source, !!r.semantic])).toEqual([
      ["t", "title", true],
      ["k", "local", false],
      ["m", "semantic", true],
    ]);
    expect(stableOrder(fused, ["m", "gone", "t"]).map((r) => r.id)).toEqual(["m", "t", "k"]);
  });

  it("splits snippets into text runs, never markup", () => {
    expect(snippetParts("  <img src=x onerror=alert(1)>\n see  <b>this</b>  <b></b>end ")).toEqual([
      { text: "<img src=x onerror=alert(1)> see ", bold: false },
      { text: "this", bold: true },
      { text: " ", bold: false },
      { text: "end", bold: false },
    ]);
  });
});

describe("switcher list", () => {
  const twelve = Array.from({ length: 12 }, (_, i) => page(`p${i}`, `Page ${i}`));
  const base = {
    picker: null,
    commandsOnly: false,
    titleMatches: [],
    recents: [],
    pages: new Map(twelve.map((p) => [p.id, p])),
    snippetOf: () => null,
    commands: [{ id: "app.newPage", label: "New page", common: 1 }],
    showAll: false,
    frozen: null,
  };
  const results = twelve.map((p) => ({
    id: p.id,
    title: p.title,
    icon: null,
    source: "title" as const,
  }));

  it("shows 8 of 12 results and a more row, then all, and a create row last", () => {
    const sections = buildSwitcherList({ ...base, query: "page", results });
    expect(sections.map((s) => [s.id, s.rows.length])).toEqual([
      ["pages", 9],
      ["commands", 1],
      ["create", 1],
    ]);
    expect(sections[0]?.rows[8]).toEqual({ kind: "more", count: 4 });
    const all = buildSwitcherList({ ...base, query: "page", results, showAll: true });
    expect(all[0]?.rows).toHaveLength(12);
  });

  it("leads with commands when the best command beats the first page", () => {
    const sections = buildSwitcherList({
      ...base,
      query: "new page",
      results: results.slice(0, 1),
    });
    expect(sections.map((s) => s.id)).toEqual(["commands", "pages", "create"]);
  });

  it("offers a picker's top-level row and targets before its pages", () => {
    const sections = buildSwitcherList({
      ...base,
      query: "",
      results: results.slice(0, 1),
      picker: { topLevel: "Top level (no parent page)", targets: [{ value: "s1", label: "Work" }] },
    });
    expect(sections[0]?.rows.map((r) => r.kind)).toEqual(["top-level", "top-level", "page"]);
  });
});

describe("switcherReducer", () => {
  const picker = (): OpenPicker => ({ options: {}, resolve: () => {} });

  it("opens the palette only from closed and lets a second picker replace the first", () => {
    const first = picker();
    const second = picker();
    const open = switcherReducer(SWITCHER_CLOSED, { type: "pick", picker: first });
    expect(switcherReducer(open, { type: "openPalette" })).toBe(open);
    const next = switcherReducer(open, { type: "pick", picker: second });
    expect(replacedPicker(open, next)).toBe(first);
    expect(replacedPicker(next, switcherReducer(next, { type: "close" }))).toBe(second);
    expect(switcherReducer(SWITCHER_CLOSED, { type: "openPalette" })).toEqual({ kind: "palette" });
  });

  it.each([
    [5, 3, 2],
    [-1, 3, 0],
    [1, 0, 0],
  ])("clamps %i into %i rows as %i", (selected, count, expected) =>
    expect(clampSelected(selected, count)).toBe(expected),
  );
});
