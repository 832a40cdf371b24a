import { describe, expect, it } from "vitest";
import { readPages } from "../../workspace/pages";
import { readSections } from "../../workspace/sections";
import { workspaceWith } from "../../workspace/testWorkspace";
import { planExportLayout } from "./exportLayout";

const WORK = "11111111-1111-4111-8111-111111111111";
const BLANK = "22222222-2222-4222-8222-222222222222";
const MEDIA = "33333333-3333-4333-8333-333333333333";

function layoutOf(format: "markdown" | "html" = "markdown") {
  const ws = workspaceWith(
    {
      plan: { title: "Plan", sortKey: "a", createdAt: "2026-01-01T00:00:00.000Z" },
      planLower: { title: "plan", sortKey: "b", createdAt: "2026-01-01T00:00:00.000Z" },
      planMd: { title: "Plan.md", sortKey: "c", createdAt: "2026-01-01T00:00:00.000Z" },
      step: {
        title: "Step",
        parentId: "plan",
        sortKey: "a",
        createdAt: "2026-01-01T00:00:00.000Z",
      },
      deeper: { title: "", parentId: "step", sortKey: "a", createdAt: "2026-01-01T00:00:00.000Z" },
      trashed: {
        title: "Gone",
        sortKey: "d",
        deletedAt: "2026-02-01T00:00:00.000Z",
        createdAt: "2026-01-01T00:00:00.000Z",
      },
      underTrash: {
        title: "Also gone",
        parentId: "trashed",
        sortKey: "a",
        createdAt: "2026-01-01T00:00:00.000Z",
      },
      inbox: { title: "Inbox", kind: "inbox", sortKey: "e", createdAt: "2026-01-01T00:00:00.000Z" },
      report: {
        title: "con",
        sectionId: WORK,
        sortKey: "a",
        createdAt: "2026-01-01T00:00:00.000Z",
      },
    },
    {
      [WORK]: { name: "Work", sortKey: "b" },
      [BLANK]: { name: "   ", sortKey: "c" },
      [MEDIA]: { name: "media", sortKey: "d" },
    },
  );
  return planExportLayout(readPages(ws), readSections(ws), format);
}

describe("planExportLayout", () => {
  it("files pages per section, sub-pages beside their page, names claimed per folder", () => {
    const layout = layoutOf();
    expect(layout.sections.map((entry) => entry.folder)).toEqual([
      "Pages",
      "Work",
      "Untitled section",
      "media (2)",
    ]);
    expect(layout.pages.map((entry) => [entry.path, entry.parentId])).toEqual([
      ["Pages/Plan.md", null],
      ["Pages/Plan/Step.md", "plan"],
      ["Pages/Plan/Step/Untitled.md", "step"],
      ["Pages/plan (2).md", null],
      ["Pages/Plan.md (2).md", null],
      ["Work/con_.md", null],
    ]);
    expect(layout.sections[2]!.section.name).toBe("   ");
  });

  it("uses the format's extension", () => {
    expect(layoutOf("html").pages[0]!.path).toBe("Pages/Plan.html");
  });
});
