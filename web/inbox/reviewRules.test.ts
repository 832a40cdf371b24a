// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { InboxItem } from "./inboxItems";
import {
  cardActionReducer,
  CARD_IDLE,
  pickCard,
  reviewProgress,
  snoozeOptions,
  whenLabel,
  type CardActionEvent,
  type CardActionState,
} from "./reviewRules";
import { swipeAction, swipeAxis, swipeOffset } from "./swipeRules";

const item = (id: string, docId = "d"): InboxItem => ({
  docId,
  id,
  capturedAt: "",
  source: "note",
  snoozedUntil: "",
  doneAt: "",
  index: 0,
  size: 1,
  text: id,
  empty: false,
});

describe("pickCard", () => {
  const a = item("a");
  const b = item("b");
  it.each([
    [
      "no pin: the queue's first",
      [a, b],
      null,
      false,
      { card: "a", pinned: false, waiting: false },
    ],
    [
      "a pinned item present",
      [a, b],
      { docId: "d", id: "b" },
      false,
      { card: "b", pinned: true, waiting: false },
    ],
    [
      "a pin still syncing",
      [a],
      { docId: "d", id: "x" },
      false,
      { card: null, pinned: true, waiting: true },
    ],
    [
      "a pin that timed out",
      [a],
      { docId: "d", id: "x" },
      true,
      { card: "a", pinned: false, waiting: false },
    ],
    ["nothing at all", [], null, false, { card: null, pinned: false, waiting: false }],
  ])("%s", (_name, items, pinned, timedOut, expected) => {
    const picked = pickCard(items, items, pinned, timedOut);
    expect({
      card: picked.card?.id ?? null,
      pinned: picked.pinned !== null,
      waiting: picked.waiting,
    }).toEqual(expected);
  });

  it("counts progress with the reviewed cards and a pinned card outside the queue", () => {
    const queue = [item("c"), item("d")];
    expect(reviewProgress(queue, queue[0]!, 3)).toMatchObject({ label: "4 of 5" });
    expect(reviewProgress(queue, queue[0]!, 3)?.dots.map((d) => d.filled)).toEqual([
      true,
      true,
      true,
      true,
      false,
    ]);
    expect(reviewProgress(queue, item("done"), 0)?.label).toBe("1 of 3");
    expect(
      reviewProgress(
        Array.from({ length: 11 }, (_, i) => item(`${i}`)),
        null,
        0,
      )?.dots,
    ).toEqual([]);
    expect(reviewProgress([], null, 2)).toBeNull();
  });
});

describe("cardActionReducer", () => {
  const acting: CardActionState = { kind: "acting", action: "done" };
  const picking: CardActionState = { kind: "picking" };
  it.each<[CardActionState, CardActionEvent, CardActionState]>([
    [CARD_IDLE, { type: "start", action: "done" }, acting],
    [acting, { type: "start", action: "snooze" }, acting],
    [CARD_IDLE, { type: "pick" }, picking],
    [picking, { type: "picked" }, { kind: "acting", action: "addToPage" }],
    [picking, { type: "cancelled" }, CARD_IDLE],
    [picking, { type: "start", action: "done" }, picking],
    [acting, { type: "finish" }, CARD_IDLE],
    [CARD_IDLE, { type: "finish" }, CARD_IDLE],
    [CARD_IDLE, { type: "picked" }, CARD_IDLE],
  ])("%o + %o", (state, event, expected) => {
    expect(cardActionReducer(state, event)).toEqual(expected);
  });
});

describe("snooze times in local time", () => {
  let previous: string | undefined;
  beforeAll(() => {
    previous = process.env.TZ;
    process.env.TZ = "America/New_York";
  });
  afterAll(() => {
    process.env.TZ = previous;
  });
  const local = (d: string) => new Date(d);
  const options = (now: string) => snoozeOptions(local(now)).map((o) => `${o.label}: ${o.hint}`);

  it.each([
    [
      "2026-01-07T17:59",
      ["Tonight: Today, 19:00", "Tomorrow: Tomorrow, 09:00", "Next week: Mon, Jan 12, 09:00"],
    ],
    [
      "2026-01-07T19:30",
      ["Tonight: Today, 21:00", "Tomorrow: Tomorrow, 09:00", "Next week: Mon, Jan 12, 09:00"],
    ],
    ["2026-01-07T20:00", ["Tomorrow: Tomorrow, 09:00", "Next week: Mon, Jan 12, 09:00"]],
    [
      "2026-01-05T10:00",
      ["Tonight: Today, 19:00", "Tomorrow: Tomorrow, 09:00", "Next week: Mon, Jan 12, 09:00"],
    ],
    [
      "2026-01-04T10:00",
      ["Tonight: Today, 19:00", "Tomorrow: Tomorrow, 09:00", "Next week: Tomorrow, 09:00"],
    ],
  ])("at %s", (now, expected) => {
    expect(options(now)).toEqual(expected);
  });

  it("gives the time in the local zone", () => {
    const [tonight] = snoozeOptions(local("2026-01-07T17:59"));
    expect(tonight?.until).toBe("2026-01-08T00:00:00.000Z");
    expect(whenLabel(local("2026-03-02T09:05"), local("2026-02-27T10:00"))).toBe(
      "Mon, Mar 2, 09:05",
    );
  });
});

describe("swipe maths", () => {
  it.each([
    ["8 points", 8, 0, 0, 0, null, null],
    ["a quick flick left", -30, 2, -0.6, 0, "x", "done"],
    ["a slow short drag left", -30, 2, -0.2, 0, "x", null],
    ["150 points right", 150, 0, 0, 0, "x", "skip"],
    ["down far", 4, 120, 0, 0, "y", "snooze"],
    ["up and right", 30, -40, 0, 0, null, null],
    ["straight up", 0, -200, 0, -2, null, null],
  ])("%s", (_name, dx, dy, vx, vy, axis, action) => {
    expect(swipeAxis(dx, dy)).toBe(axis);
    expect(swipeAction(dx, dy, vx, vy)).toBe(action);
  });

  it("lags beyond the trigger distance", () => {
    expect(swipeOffset(50)).toBe(50);
    expect(swipeOffset(150)).toBeCloseTo(114.9);
    expect(swipeOffset(-150)).toBeCloseTo(-114.9);
  });
});
