// @vitest-environment node
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { itemForQuery, nextWake, readInboxItems, reviewQueue, type InboxItem } from "./inboxItems";
import { fillDoc } from "./testInbox";

const at = (hour: number) => `2026-01-05T${String(hour).padStart(2, "0")}:00:00Z`;

describe("readInboxItems", () => {
  it("reads a lead item, marked items and a repeated mark as part of its item", async () => {
    const doc = new Y.Doc();
    await fillDoc(doc, [
      {},
      { text: "loose line" },
      { text: "first", mark: { id: "a", at: at(9), src: "note" }, snoozedUntil: at(12) },
      { text: "pasted copy", mark: { id: "a" } },
      {},
      { mark: { id: "b", at: "2026-01-05 10:00" } },
      { mark: { id: "lead" }, text: "not an item" },
    ]);
    const items = readInboxItems(doc, "d");
    expect(
      items.map(({ id, index, size, text, empty, source, capturedAt, snoozedUntil }) => ({
        id,
        index,
        size,
        text,
        empty,
        source,
        capturedAt,
        snoozedUntil,
      })),
    ).toEqual([
      {
        id: "lead",
        index: 1,
        size: 1,
        text: "loose line",
        empty: false,
        source: "note",
        capturedAt: "",
        snoozedUntil: "",
      },
      {
        id: "a",
        index: 2,
        size: 3,
        text: "first\npasted copy",
        empty: false,
        source: "note",
        capturedAt: at(9),
        snoozedUntil: at(12),
      },
      {
        id: "b",
        index: 5,
        size: 2,
        text: "not an item",
        empty: false,
        source: "share",
        capturedAt: "",
        snoozedUntil: "",
      },
    ]);
  });
});

const item = (id: string, fields: Partial<InboxItem> = {}): InboxItem => ({
  docId: "d",
  id,
  capturedAt: at(1),
  source: "note",
  snoozedUntil: "",
  doneAt: "",
  index: 0,
  size: 1,
  text: id,
  empty: false,
  ...fields,
});
const now = Date.parse(at(10));

describe("review order", () => {
  const items = [
    item("late", { capturedAt: at(5) }),
    item("A", { capturedAt: at(2) }),
    item("B", { capturedAt: at(3) }),
    item("untimed", { capturedAt: "", index: 4 }),
    item("done", { doneAt: at(4) }),
    item("empty", { empty: true }),
    item("sleeping", { snoozedUntil: at(11) }),
    item("woken", { snoozedUntil: at(9), capturedAt: at(6) }),
  ];

  it("queues due items oldest first, skipped ones last in skip order", () => {
    expect(reviewQueue(items, now).map((i) => i.id)).toEqual([
      "untimed",
      "A",
      "B",
      "late",
      "woken",
    ]);
    expect(reviewQueue(items, now, ["d/B", "d/A"]).map((i) => i.id)).toEqual([
      "untimed",
      "late",
      "woken",
      "B",
      "A",
    ]);
  });

  it("wakes at the earliest future snooze of a live item", () => {
    expect(nextWake(items, now)).toBe(Date.parse(at(11)));
    expect(nextWake([item("x", { snoozedUntil: at(11), doneAt: at(1) })], now)).toBeNull();
  });

  it.each([
    ["B", "B"],
    ['-"late"', "late"],
    ["or", null],
    ["sleeping", "sleeping"],
    ["nothing", null],
  ])("finds %j", (query, id) => {
    expect(itemForQuery(items, query, now)?.id ?? null).toBe(id);
  });
});
