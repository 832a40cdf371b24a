import { describe, expect, it } from "vitest";
import type { Section } from "../../workspace/sections";
import type { SidebarMenuEntry } from "./SidebarMenu";
import { deleteSectionRequest, sectionMenuItems } from "./sectionMenu";
import { syncLabel, syncTone } from "./syncLabel";

const section = (fields: Partial<Section> = {}): Section => ({
  id: "s1",
  name: "Work",
  icon: null,
  sortKey: "a",
  createdAt: "",
  isDefault: false,
  sort: "manual",
  ...fields,
});

const noop = () => undefined;
const actions = {
  newPage: noop,
  rename: noop,
  pickIcon: noop,
  setSort: noop,
  share: noop,
  moveBy: noop,
  newSection: noop,
  remove: noop,
};

const labels = (items: SidebarMenuEntry[]) =>
  items
    .filter((item) => item.kind !== "separator")
    .map((item) => ("label" in item ? item.label : ""));

describe("the section menu", () => {
  it.each([
    [
      "the default section, first of three",
      section({ id: "default", isDefault: true, name: "Pages" }),
      0,
      ["New page", "Rename…", "Add icon", "Sort", "Move section down", "New section…"],
    ],
    [
      "a middle section with an icon",
      section({ icon: "📁" }),
      1,
      [
        "New page",
        "Rename…",
        "Change icon",
        "Sort",
        "Share section…",
        "Move section up",
        "Move section down",
        "New section…",
        "Delete section",
      ],
    ],
    [
      "the last section",
      section(),
      2,
      [
        "New page",
        "Rename…",
        "Add icon",
        "Sort",
        "Share section…",
        "Move section up",
        "New section…",
        "Delete section",
      ],
    ],
  ])("%s", (_name, given, index, expected) => {
    expect(labels(sectionMenuItems(given, index, 3, actions))).toEqual(expected);
  });

  it("marks the current sort and names it as the submenu's hint", () => {
    const sort = sectionMenuItems(section({ sort: "edited" }), 0, 1, actions).find(
      (item) => item.id === "sort",
    );
    expect(sort).toMatchObject({ hint: "Last edited" });
    const items = sort && "items" in sort ? sort.items : [];
    expect(items.map((item) => ("checked" in item ? item.checked : false))).toEqual([
      false,
      false,
      true,
    ]);
  });
});

describe("the delete confirmation", () => {
  it("for a section with pages says where they go and offers the Trash", () => {
    const request = deleteSectionRequest(section(), 2, "Pages");
    expect(request.title).toBe("Delete section “Work”?");
    expect(request.body).toBe(
      "Its pages move to “Pages”. People you shared the section with lose access.",
    );
    expect(request.checkbox?.label).toBe("Move its pages to the Trash instead");
    expect(request).toMatchObject({ destructive: true, confirmLabel: "Delete section" });
  });

  it("for an empty section has no box and no page sentence", () => {
    const request = deleteSectionRequest(section({ name: " " }), 0, "Pages");
    expect(request.title).toBe("Delete section “Untitled section”?");
    expect(request.body).toBe("People you shared the section with lose access.");
    expect(request.checkbox).toBeUndefined();
  });
});

describe("the sync label", () => {
  const base = { online: true, authExpired: false, syncing: false, pending: 0 };
  it.each([
    [{ ...base, online: false, pending: 3 }, "Offline", "grey"],
    [{ ...base, authExpired: true }, "Signed out", "amber"],
    [{ ...base, syncing: true, pending: 2 }, "Syncing…", "amber"],
    [{ ...base, pending: 3 }, "3 unsynced", "amber"],
    [base, "Synced", "green"],
  ])("%o reads %s", (status, label, tone) => {
    expect([syncLabel(status), syncTone(status)]).toEqual([label, tone]);
  });
});
