import { describe, expect, it } from "vitest";
import { breadcrumbTrail } from "./breadcrumbTrail";

describe("breadcrumb trail", () => {
  it.each([
    [[], { first: [], hidden: [], last: [] }],
    [["a", "b", "c"], { first: ["a", "b", "c"], hidden: [], last: [] }],
    [["a", "b", "c", "d"], { first: ["a"], hidden: ["b"], last: ["c", "d"] }],
    [["a", "b", "c", "d", "e"], { first: ["a"], hidden: ["b", "c"], last: ["d", "e"] }],
  ])("shows %j as %j", (ancestors, trail) => {
    expect(breadcrumbTrail(ancestors)).toEqual(trail);
  });
});
