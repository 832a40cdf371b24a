import { describe, expect, it } from "vitest";
import { headerItems, type HeaderFacts } from "./headerItems";

const own: HeaderFacts = {
  phone: false,
  inWorkspace: true,
  daily: false,
  edited: true,
  locked: false,
  discussion: false,
  bell: false,
};

describe("headerItems", () => {
  it.each<[string, Partial<HeaderFacts>, string[]]>([
    [
      "an own page on a wide window",
      {},
      ["menu", "breadcrumbs", "edited", "presence", "share", "copy-link", "favorite", "page-menu"],
    ],
    [
      "a locked daily note that is discussed, with the bell",
      { daily: true, locked: true, discussion: true, bell: true },
      [
        "menu",
        "breadcrumbs",
        "daily",
        "edited",
        "locked",
        "presence",
        "suggest",
        "comments",
        "share",
        "copy-link",
        "favorite",
        "page-menu",
        "notifications",
      ],
    ],
    [
      "a page only shared with the user: none of the workspace's own marks",
      { inWorkspace: false, locked: true, discussion: true },
      ["menu", "breadcrumbs", "presence", "suggest", "comments", "share"],
    ],
    [
      "an own page on a phone",
      { phone: true, bell: true },
      ["menu", "presence", "notifications", "share", "page-menu"],
    ],
    [
      "a shared page on a phone that the user may discuss",
      { phone: true, inWorkspace: false, discussion: true },
      ["menu", "presence", "share", "page-menu"],
    ],
    [
      "a shared view-only page on a phone",
      { phone: true, inWorkspace: false },
      ["menu", "presence", "share"],
    ],
  ])("%s", (_, facts, expected) => {
    expect(headerItems({ ...own, ...facts })).toEqual(expected);
  });
});
