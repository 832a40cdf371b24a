// @vitest-environment node
import { describe, expect, it } from "vitest";
import { nextReturnKeyState, RETURN_KEY_START, type TrackedKey } from "./returnKey";

const down = (key: string, shiftKey = false): TrackedKey => ({ kind: "down", key, shiftKey });
const up = (key: string): TrackedKey => ({ kind: "up", key, shiftKey: false });

/** Runs the keys and says whether the last one, a Return, keeps its Shift flag. */
function returnKeepsShift(keys: TrackedKey[]): boolean {
  let state = RETURN_KEY_START;
  let clearShift = false;
  for (const key of keys) ({ state, clearShift } = nextReturnKeyState(state, key));
  return !clearShift;
}

describe("the Return key's Shift flag on iOS", () => {
  it.each<[string, TrackedKey[], boolean]>([
    ["Shift held down with Return is a line break", [down("Shift"), down("Enter", true)], true],
    [
      "other modifiers between Shift and Return keep it",
      [down("Shift"), down("Meta"), down("CapsLock"), down("Enter", true)],
      true,
    ],
    ["the keyboard's shift state alone is not Shift", [down("a"), down("Enter", true)], false],
    ["a letter after Shift drops it", [down("Shift"), down("A", true), down("Enter", true)], false],
    [
      "Shift let go before Return drops it",
      [down("Shift"), up("Shift"), down("Enter", true)],
      false,
    ],
    ["a plain Return is left alone", [down("Enter")], true],
    [
      "Shift still held keeps a second Return",
      [down("Shift"), down("Enter", true), down("Enter", true)],
      true,
    ],
  ])("%s", (_name, keys, expected) => {
    expect(returnKeepsShift(keys)).toBe(expected);
  });

  it.each([
    ["the Return goes up", up("Enter")],
    ["another key goes down", down("b")],
  ])(
    "remembers a cleared Return, so its line break becomes a paragraph, until %s",
    (_name, key) => {
      const first = nextReturnKeyState(RETURN_KEY_START, down("Enter", true));
      expect(first.state.unshifted).toBe(true);
      expect(nextReturnKeyState(first.state, key).state.unshifted).toBe(false);
    },
  );
});
