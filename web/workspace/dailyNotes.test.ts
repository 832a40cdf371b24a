// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  adjacentDailyNote,
  dailyTitle,
  dateFromKey,
  findDailyNote,
  liveDailyTemplate,
  localDateKey,
  mergeDailyParents,
  readDailyMeta,
} from "./dailyNotes";
import { readPages } from "./pages";
import { exchange, workspaceWith, type StoredFields } from "./testWorkspace";

const page = (fields: StoredFields): StoredFields => ({
  parentId: null,
  sortKey: "a0",
  title: "",
  createdAt: "2026-01-01T00:00:00.000Z",
  ...fields,
});

describe("daily dates and titles", () => {
  it("titles a day in short English", () => {
    expect(dailyTitle(new Date(2026, 11, 15, 9))).toBe("Tue, 15 Dec 2026");
    expect(localDateKey(new Date(2026, 0, 5, 23, 59))).toBe("2026-01-05");
  });

  it("gives noon of the day, also on the day the clock changes", () => {
    const previous = process.env.TZ;
    process.env.TZ = "Europe/Berlin";
    try {
      const date = dateFromKey("2026-03-29");
      expect([date.getDate(), date.getHours(), date.getMinutes()]).toEqual([29, 12, 0]);
      expect(localDateKey(date)).toBe("2026-03-29");
    } finally {
      process.env.TZ = previous;
    }
  });
});

describe("finding daily notes", () => {
  const ws = workspaceWith({
    parent: page({ dailyParent: true }),
    late: page({
      parentId: "parent",
      dailyDate: "2026-12-14",
      createdAt: "2026-12-14T10:00:00.000Z",
    }),
    early: page({
      parentId: "parent",
      dailyDate: "2026-12-14",
      createdAt: "2026-12-14T08:00:00.000Z",
    }),
    before: page({ parentId: "parent", dailyDate: "2026-12-10" }),
    gone: page({
      parentId: "parent",
      dailyDate: "2026-12-12",
      deletedAt: "2026-12-13T00:00:00.000Z",
    }),
  });
  const pages = readPages(ws);

  it("takes the earlier created of two notes for one day and skips trashed ones", () => {
    expect(findDailyNote(pages, "2026-12-14")?.id).toBe("early");
    expect(findDailyNote(pages, "2026-12-12")).toBeNull();
    expect(adjacentDailyNote(pages, "2026-12-14", -1)).toBe("before");
    expect(adjacentDailyNote(pages, "2026-12-10", 1)).toBe("early");
    expect(adjacentDailyNote(pages, "2026-12-10", -1)).toBeNull();
  });
});

describe("mergeDailyParents", () => {
  it("moves the notes of a parent made offline on another device under the earlier parent", () => {
    const aw = workspaceWith({
      p1: page({ dailyParent: true, createdAt: "2026-12-01T00:00:00.000Z" }),
      n1: page({ parentId: "p1", dailyDate: "2026-12-01", sortKey: "a1" }),
    });
    const bw = workspaceWith({
      p2: page({ dailyParent: true, createdAt: "2026-12-02T00:00:00.000Z" }),
      n2: page({ parentId: "p2", dailyDate: "2026-12-02", sortKey: "a5" }),
    });
    exchange(aw, bw);
    expect(mergeDailyParents(bw)).toEqual(["n2"]);
    const moved = readPages(bw).find((p) => p.id === "n2");
    expect([moved?.parentId, moved?.sortKey]).toEqual(["p1", "a5"]);
    expect(readDailyMeta(bw).parentId).toBe("p1");
    expect(readPages(bw).some((p) => p.id === "p2")).toBe(true);
  });
});

describe("liveDailyTemplate", () => {
  it.each([
    ["a usable template", "t", "t"],
    ["the parent itself", "parent", null],
    ["an ancestor of the parent", "top", null],
    ["a page not marked as template", "plain", null],
  ])("%s", (_name, templateId, expected) => {
    const ws = workspaceWith({
      top: page({ template: true }),
      parent: page({ parentId: "top", dailyParent: true, template: true }),
      t: page({ template: true }),
      plain: page({}),
    });
    ws.getMap("meta").set("dailyTemplateId", templateId);
    expect(liveDailyTemplate(readPages(ws), readDailyMeta(ws))).toBe(expected);
  });
});
