// @vitest-environment node
import { describe, expect, it } from "vitest";
import { handleProblem, normalizeHandle, suggestHandle } from "./handleRules";
import { handleStatusFromAnswer, localHandleStatus } from "./handleStatus";

describe("the username rule", () => {
  it.each([
    ["", "Choose a username."],
    ["ab", "Use at least 3 characters."],
    ["a".repeat(31), "Use at most 30 characters."],
    ["ann_lee", "Use only letters a–z, numbers and hyphens."],
    ["-ann", "A username cannot start or end with a hyphen."],
    ["settings", "That username is reserved."],
    ["ann-lee-2", null],
  ])("%s", (handle, expected) => {
    expect(handleProblem(handle)).toBe(expected);
  });

  it("normalises what is typed and suggests from the name, else from the address", () => {
    expect(normalizeHandle("  @@Ann ")).toBe("ann");
    expect(suggestHandle("Zoë  O'Brien", "x@example.com")).toBe("zoe-o-brien");
    expect(suggestHandle("", "ann.lee+notes@example.com")).toBe("ann-lee-notes");
    expect(suggestHandle("李", "a_b@example.com")).toBe("a-b");
    expect(suggestHandle("Admin", "me@example.com")).toBe("");
    expect(suggestHandle("x".repeat(29) + " y", "")).toBe("x".repeat(29));
  });
});

describe("the username status", () => {
  it.each([
    ["", null, { kind: "idle" }],
    ["a", null, { kind: "invalid", message: "Use at least 3 characters." }],
    ["@Ann", "ann", { kind: "own" }],
    ["ann", "bea", { kind: "checking" }],
  ])("%s before the server answers", (handle, own, expected) => {
    expect(localHandleStatus(handle, own)).toEqual(expected);
  });

  it.each([
    [{ available: true }, { kind: "available" }],
    [
      { available: false, reason: "taken" },
      { kind: "taken", message: "That username is taken." },
    ],
    [
      { available: false, reason: "reserved", message: "That username is reserved." },
      { kind: "invalid", message: "That username is reserved." },
    ],
    ["garbage", { kind: "invalid", message: "Use only letters a–z, numbers and hyphens." }],
  ])("reads the answer %j", (answer, expected) => {
    expect(handleStatusFromAnswer(answer)).toEqual(expected);
  });
});
