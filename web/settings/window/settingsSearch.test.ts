import { describe, expect, it } from "vitest";
import { NOTCH_SIDE_LABELS, SETTINGS_ROWS } from "./settingsTable";
import { searchSettings, visibleSettingsRows, visibleSettingsSections } from "./settingsSearch";

const BROWSER = { desktop: false, pushUsable: false, offlineModel: true, betaUser: false };
const ALL_FEATURES = () => true;

function ids(rows: { id: string }[]): string[] {
  return rows.map((row) => row.id);
}

describe("settings table", () => {
  it("holds 48 rows with unique ids", () => {
    expect(SETTINGS_ROWS).toHaveLength(48);
    expect(new Set(ids([...SETTINGS_ROWS])).size).toBe(48);
  });

  it("on Linux names the notch panel and its page but never a notch on the screen", () => {
    const texts = [
      ...SETTINGS_ROWS.flatMap((row) => [row.label, row.description]),
      ...Object.values(NOTCH_SIDE_LABELS),
    ];
    const notchAsAPlace = /\bnotch\b(?! (?:panel|page))/i;
    expect(texts.filter((text) => notchAsAPlace.test(text))).toEqual([]);
    expect(texts.filter((text) => /\bnotch (?:panel|page)\b/i.test(text))).not.toEqual([]);
  });
});

describe("searchSettings", () => {
  const browserRows = visibleSettingsRows({ ...BROWSER, features: ALL_FEATURES });
  const desktopRows = visibleSettingsRows({ ...BROWSER, desktop: true, features: ALL_FEATURES });

  it.each([
    ["dark", browserRows, "theme"],
    ["DÁRK", browserRows, "theme"],
    ["pass", browserRows, "password"],
    ["hot corner", desktopRows, "hot-corner"],
  ])("%s finds its row first", (query, rows, first) => {
    expect(searchSettings(query, rows)[0]?.row.id).toBe(first);
  });

  it.each([
    ["hot corner", browserRows],
    ["dark zzzz", browserRows],
    ["   ", browserRows],
  ])("%j finds nothing", (query, rows) => {
    expect(searchSettings(query, rows)).toEqual([]);
  });

  it("ranks label word starts over label middles over descriptions, ties in table order", () => {
    // "name": the account and workspace labels start with it; "username" holds it mid-word.
    expect(ids(searchSettings("name").map((match) => match.row))).toEqual([
      "name",
      "workspace-name",
      "username",
      "workspace-icon",
      "blocked-users",
    ]);
  });

  it("scores a section title below a description", () => {
    // "Search also finds pages about the same thing" beats every row of the section "About".
    expect(ids(searchSettings("about").map((match) => match.row))).toEqual([
      "semantic-search",
      "version",
      "server",
      "beta-features",
      "privacy",
      "terms",
      "support",
    ]);
  });
});

describe("visibility", () => {
  it.each([
    ["a browser hides desktop rows", { ...BROWSER }, "hot-corner", false],
    ["the desktop shows them", { ...BROWSER, desktop: true }, "hot-corner", true],
    ["export rows need their feature", { ...BROWSER }, "export-workspace", false],
    [
      "export rows with the feature",
      { ...BROWSER, features: ["workspaceExport"] as const },
      "export-workspace",
      true,
    ],
    ["beta row for others", { ...BROWSER }, "beta-features", false],
    ["beta row for testers", { ...BROWSER, betaUser: true }, "beta-features", true],
    ["push row without push", { ...BROWSER }, "push-notifications", false],
    ["offline model that cannot run", { ...BROWSER, offlineModel: false }, "offline-model", false],
    ["needs unchecked without features", { ...BROWSER }, "daily-template", true],
    [
      "needs all of its features",
      { ...BROWSER, features: new Set(["dailyNote"] as const) },
      "daily-template",
      false,
    ],
    [
      "menu bar on the desktop with its feature",
      { ...BROWSER, desktop: true, features: (key: string) => key === "menuBar" },
      "menu-bar",
      true,
    ],
  ])("%s", (_name, conditions, row, shown) => {
    expect(ids(visibleSettingsRows(conditions)).includes(row)).toBe(shown);
  });

  it("shows the export section only with its feature", () => {
    expect(ids(visibleSettingsSections())).not.toContain("export");
    expect(ids(visibleSettingsSections((key) => key === "workspaceExport"))).toContain("export");
  });
});
