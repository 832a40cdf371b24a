// @vitest-environment node
import { describe, expect, it } from "vitest";
import { presenceSlots } from "./presenceSlots";

describe("presenceSlots", () => {
  it.each([
    [[], 4, [], 0],
    [["a", "b"], 4, ["a", "b"], 0],
    [["a", "b", "c", "d"], 4, ["a", "b", "c", "d"], 0],
    [["a", "b", "c", "d", "e"], 4, ["a", "b", "c", "d"], 1],
    [["a", "b", "c"], 2, ["a", "b"], 1],
    [["a", "b"], 0, [], 2],
    [["a", "b"], -1, [], 2],
  ])("%j with at most %d shows %j and +%d", (list, maximum, shown, rest) => {
    expect(presenceSlots(list, maximum)).toEqual({ shown, rest });
  });
});
