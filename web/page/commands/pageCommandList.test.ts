import { describe, expect, it } from "vitest";
import { pageCommandList, sharedPageCommandList } from "./pageCommandList";
import { fakePageActions } from "./testPageActions";

const PAGE = { locked: false, fullWidth: false, favorite: false, template: false };
const more = { newSubPage: () => {}, setFavorite: () => {} };

describe("pageCommandList", () => {
  it("lists the always-shown commands in order, page-scoped", () => {
    const list = pageCommandList(PAGE, fakePageActions(), more);
    expect(list.map((command) => command.id)).toEqual([
      "page.newSubPage",
      "page.duplicate",
      "page.move",
      "page.copyLink",
      "page.find",
      "page.versionHistory",
      "page.lock",
      "page.fullWidth",
      "page.favorite",
      "page.trash",
    ]);
    expect(list.every((command) => command.scope === "page")).toBe(true);
  });

  it.each([
    [
      "a locked page makes no sub-page",
      { ...PAGE, locked: true },
      {},
      "page.newSubPage",
      "Unlock the page first",
    ],
    [
      "no earlier daily note",
      PAGE,
      { isDailyNote: true, nextDayId: "n" },
      "page.previousDay",
      "No earlier daily note",
    ],
    [
      "no later daily note",
      PAGE,
      { isDailyNote: true, previousDayId: "p" },
      "page.nextDay",
      "No later daily note",
    ],
    [
      "the page holding the daily notes",
      { ...PAGE, template: true },
      {
        canDailyTemplate: true,
        dailyTemplateBlocked: "Not used: this page holds the Daily notes page",
      },
      "page.dailyTemplate",
      "Not used: this page holds the Daily notes page",
    ],
  ] as const)("disables with its reason: %s", (_name, page, actions, id, reason) => {
    const command = pageCommandList(page, fakePageActions(actions), more).find((c) => c.id === id);
    expect(command?.disabled).toBe(reason);
  });

  it("follows the page's state in labels and checks", () => {
    const page = { locked: true, fullWidth: true, favorite: true, template: true };
    const list = pageCommandList(page, fakePageActions({ canTemplate: true }), more);
    const label = (id: string) => list.find((command) => command.id === id)?.label;
    expect(label("page.lock")).toBe("Unlock page");
    expect(label("page.favorite")).toBe("Remove from Favorites");
    expect(label("page.template")).toBe("Stop using as template");
    expect(list.find((command) => command.id === "page.fullWidth")?.checked).toBe(true);
  });
});

describe("sharedPageCommandList", () => {
  const reading = { copyLink: async () => {}, find: () => {} };
  it.each([
    ["a reader or commenter", null, ["page.copyLink", "page.find"]],
    ["an editor", () => {}, ["page.copyLink", "page.find", "page.versionHistory"]],
  ] as const)("offers %s only what the shared page's menu does", (_who, versionHistory, ids) => {
    const list = sharedPageCommandList({ ...reading, versionHistory });
    expect(list.map((command) => command.id)).toEqual(ids);
    expect(list.every((command) => command.scope === "page")).toBe(true);
  });
});
