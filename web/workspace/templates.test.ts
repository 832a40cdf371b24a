import { describe, expect, it } from "vitest";
import type * as Y from "yjs";
import { pagesMap } from "./document";
import { readPages } from "./pages";
import {
  applyTemplateToPage,
  fillTitlePlaceholders,
  templateCopyPlan,
  templatePages,
} from "./templates";
import { workspaceWith } from "./testWorkspace";

const MEDIA = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
const MARCH_5 = new Date(2025, 2, 5, 9, 30);

const stored = (doc: Y.Doc, id: string) => (pagesMap(doc).get(id) as Y.Map<unknown>).toJSON();

describe("templates", () => {
  it.each([
    ["Meeting {{ Date }}", "Meeting 5 Mar 2025"],
    ["{{weekday}} plan, {{DATE}}", "Wednesday plan, 5 Mar 2025"],
    ["{{ month }} and {date}", "{{ month }} and {date}"],
  ])("fills %j as %j", (title, filled) => {
    expect(fillTitlePlaceholders(title, MARCH_5)).toBe(filled);
  });

  const ws = workspaceWith({
    t: { title: "Weekly", parentId: null, sortKey: "a", template: true },
    child: { title: "Agenda", parentId: "t", sortKey: "a" },
    gone: { title: "Old", parentId: "t", sortKey: "b", deletedAt: "2025-01-01T00:00:00Z" },
    grand: { title: "Notes", parentId: "child", sortKey: "a" },
    u: { title: "daily 10", parentId: null, sortKey: "b", template: true },
    v: { title: "Daily 9", parentId: null, sortKey: "c", template: true },
    w: { title: "Trashed", parentId: null, sortKey: "d", template: true, deletedAt: "2025-01-01" },
  });
  const pages = readPages(ws);

  it("copies the live subtree breadth first, and nothing into the template's own subpages", () => {
    let n = 0;
    const plan = templateCopyPlan(pages, "t", () => `n${n++}`, null);
    expect(plan.map((copy) => copy.sourceId)).toEqual(["t", "child", "grand"]);
    expect(templateCopyPlan(pages, "t", () => "x", "grand")).toEqual([]);
    expect(templateCopyPlan(pages, "t", () => "x", "t")).toEqual([]);
    expect(templatePages(pages).map((page) => page.title)).toEqual([
      "Daily 9",
      "daily 10",
      "Weekly",
    ]);
  });

  it("fills only what a page lacks, in one change", () => {
    const doc = workspaceWith({
      tpl: {
        title: "Standup {{date}}",
        icon: "📋",
        cover: { mediaId: MEDIA, offset: 30 },
        fullWidth: true,
        parentId: null,
        sortKey: "a",
      },
      page: { title: "Mine", icon: "⭐", parentId: null, sortKey: "b", fullWidth: false },
      blank: { title: " ", parentId: null, sortKey: "c" },
    });
    let changes = 0;
    doc.on("update", () => changes++);
    expect(applyTemplateToPage(doc, "page", "tpl", MARCH_5)).toBe(true);
    expect(changes).toBe(1);
    expect(stored(doc, "page")).toMatchObject({
      title: "Mine",
      icon: "⭐",
      fullWidth: false,
      cover: { mediaId: MEDIA, offset: 30 },
    });
    expect(applyTemplateToPage(doc, "blank", "tpl", MARCH_5)).toBe(true);
    expect(stored(doc, "blank")).toMatchObject({
      title: "Standup 5 Mar 2025",
      icon: "📋",
      fullWidth: true,
    });
    expect(applyTemplateToPage(doc, "page", "tpl", MARCH_5)).toBe(false);
    expect(applyTemplateToPage(doc, "tpl", "tpl", MARCH_5)).toBe(false);
    expect(applyTemplateToPage(doc, "missing", "tpl", MARCH_5)).toBe(false);
  });
});
