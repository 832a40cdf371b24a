import { describe, expect, it } from "vitest";
import { deleteForeverDialog } from "./dialogRequest";
import { keyboardFrameOf, toastKeyboardLift, toastObstruction } from "./keyboardFrame";
import { EMPTY_TOASTS, toastReducer, type ToastEvent, type ToastState } from "./toastReducer";

describe("toast lift over the keyboard", () => {
  const keyboard = keyboardFrameOf({ offsetTop: 0, height: 500 }, 800, 1);
  it.each([
    ["the keyboard alone", 0, 288],
    ["the keyboard and its toolbar", 45, 333],
  ])("lifts above %s", (_, toolbar, lift) => {
    expect(toastKeyboardLift(toastObstruction(keyboard, 800, toolbar), 0)).toBe(lift);
  });

  it("does not count a viewport 100 px short of the window as a keyboard", () => {
    const frame = keyboardFrameOf({ offsetTop: 0, height: 700 }, 800, 1);
    expect(frame).toMatchObject({ visible: false, height: 0, top: 700 });
    expect(toastKeyboardLift(toastObstruction(frame, 800, 0), 0)).toBe(0);
  });
});

describe("toastReducer", () => {
  const run = (events: ToastEvent[]) =>
    events.reduce<{ state: ToastState; effects: unknown[] }>(
      (acc, event) => {
        const next = toastReducer(acc.state, event);
        return { state: next.state, effects: [...acc.effects, ...next.effects] };
      },
      { state: EMPTY_TOASTS, effects: [] },
    );

  it("dismisses the oldest when a fourth toast arrives, leaving three shown", () => {
    const { state, effects } = run(
      ["a", "b", "c", "d"].map((message) => ({ type: "show", message })),
    );
    expect(state.toasts.map((t) => [t.message, t.leaving])).toEqual([
      ["a", true],
      ["b", false],
      ["c", false],
      ["d", false],
    ]);
    expect(effects).toContainEqual({ type: "removeAfter", id: 1, ms: 150 });
  });

  it("times a toast 3500 ms, 6000 ms with an action, or as asked", () => {
    const action = { label: "Undo", onPress: () => {} };
    const { effects } = run([
      { type: "show", message: "plain" },
      { type: "show", message: "undo", options: { action } },
      { type: "show", message: "long", options: { durationMs: 9000, action } },
    ]);
    expect(effects).toEqual([
      { type: "dismissAfter", id: 1, ms: 3500 },
      { type: "dismissAfter", id: 2, ms: 6000 },
      { type: "dismissAfter", id: 3, ms: 9000 },
    ]);
  });

  it("ignores a second dismissal of a leaving toast", () => {
    const { effects } = run([
      { type: "show", message: "a" },
      { type: "dismiss", id: 1 },
      { type: "dismiss", id: 1 },
    ]);
    expect(
      effects.filter((effect) => (effect as { type: string }).type === "removeAfter"),
    ).toHaveLength(1);
  });
});

describe("deleteForeverDialog", () => {
  it.each([
    [0, "You can't undo this."],
    [1, "You can't undo this. Its 1 sub-page is deleted too."],
    [3, "You can't undo this. Its 3 sub-pages are deleted too."],
  ])("with %d sub-pages says %s", (count, body) => {
    expect(deleteForeverDialog({ title: "Plans" }, count)).toMatchObject({
      title: "Delete page forever?",
      body,
      confirmLabel: "Delete forever",
      destructive: true,
    });
  });
});
