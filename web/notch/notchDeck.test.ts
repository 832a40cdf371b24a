import * as Y from "yjs";
import { describe, expect, it } from "vitest";
import { writeNewPageDoc } from "../editor/page-doc/newPageDoc";
import { $createParagraphNode, $createTextNode } from "lexical";
import { $createListItemNode, $createListNode } from "@lexical/list";
import { readPages } from "../workspace/pages";
import { workspaceWith, type StoredFields } from "../workspace/testWorkspace";
import {
  deckPosition,
  deckStart,
  flipTarget,
  notchDeck,
  notchDocEmpty,
  notchPageChoice,
  notchReuseCandidates,
  preloadOrder,
  seedNotchDoc,
  shouldDiscard,
  type DeckPage,
} from "./notchDeck";

function pages(fields: Record<string, StoredFields>) {
  const filled = Object.fromEntries(
    Object.entries(fields).map(([id, page]) => [
      id,
      { parentId: null, sortKey: id, title: "", createdAt: "2026-01-01T00:00:00Z", ...page },
    ]),
  );
  return readPages(workspaceWith(filled));
}

const deckOf = (ids: string[]): DeckPage[] => ids.map((id) => ({ id, title: id }));

describe("notchPageChoice", () => {
  const workspace = pages({
    pref: { title: "Mine", deletedAt: "2026-02-01T00:00:00Z" },
    young: { title: " Notch ", createdAt: "2026-03-01T00:00:00Z" },
    old: { title: "Notch", createdAt: "2026-01-05T00:00:00Z" },
    nested: { title: "Notch", parentId: "young", createdAt: "2025-01-01T00:00:00Z" },
    inbox: { title: "Notch", kind: "inbox", createdAt: "2024-01-01T00:00:00Z" },
    live: { title: "Kept" },
  });
  it.each([
    ["a live preferred page", "live", { kind: "use", id: "live" }],
    [
      "a trashed preferred page falls back to the oldest top-level Notch",
      "pref",
      { kind: "use", id: "old" },
    ],
    ["no preference", null, { kind: "use", id: "old" }],
    ["an unknown preference", "gone", { kind: "use", id: "old" }],
  ])("%s", (_name, pref, expected) => {
    expect(notchPageChoice({ pref, pages: workspace })).toEqual(expected);
  });

  it("asks to create one when no page counts", () => {
    const none = pages({ a: { title: "Notch", deletedAt: "2026-01-01T00:00:00Z" }, b: {} });
    expect(notchPageChoice({ pref: "a", pages: none })).toEqual({ kind: "create" });
  });
});

describe("notchDeck", () => {
  const workspace = pages({
    notch: { title: "Notch" },
    c: { parentId: "notch", sortKey: "a", title: "note 10", editedAt: "2026-01-03T00:00:00Z" },
    a: { parentId: "notch", sortKey: "b", title: "", editedAt: "2026-01-09T00:00:00Z" },
    b: { parentId: "notch", sortKey: "c", title: "note 9" },
    gone: { parentId: "notch", sortKey: "d", title: "x", deletedAt: "2026-01-01T00:00:00Z" },
    grand: { parentId: "c", title: "deeper" },
  });
  it.each([
    ["manual", ["notch", "c", "a", "b"]],
    ["alpha", ["notch", "b", "c", "a"]],
    ["edited", ["notch", "a", "c", "b"]],
  ] as const)("orders the children of a %s section", (sort, ids) => {
    expect(notchDeck(workspace, "notch", sort).map((page) => page.id)).toEqual(ids);
  });

  it("is only the notch page without children, and empty when it is trashed or gone", () => {
    const lone = pages({ notch: { title: "Notch" }, other: {} });
    expect(notchDeck(lone, "notch")).toEqual([{ id: "notch", title: "Notch" }]);
    const trashed = pages({
      notch: { deletedAt: "2026-01-01T00:00:00Z" },
      c: { parentId: "notch" },
    });
    expect(notchDeck(trashed, "notch")).toEqual([]);
    expect(notchDeck(lone, "missing")).toEqual([]);
  });
});

describe("deck moves", () => {
  const deck = deckOf(["a", "b", "c", "d", "e"]);
  it.each([
    ["forward", "b", 1, "c"],
    ["back", "b", -1, "a"],
    ["past the end", "e", 1, null],
    ["before the start", "a", -1, null],
    ["from outside the deck", "zz", 1, "a"],
  ] as const)("flips %s", (_name, current, direction, expected) => {
    expect(flipTarget(deck, current, direction)).toBe(expected);
  });

  it("starts at the preferred page only when the deck holds it", () => {
    expect(deckStart(deck, "c")).toBe("c");
    expect(deckStart(deck, "zz")).toBe("a");
    expect(deckStart([], "zz")).toBeNull();
    expect(deckPosition(deck, "c")).toEqual({ index: 3, count: 5 });
    expect(deckPosition(deck, "zz")).toBeNull();
  });

  it.each([
    ["the first page of 5", "a", 20, ["a", "b", "c", "d", "e"]],
    ["the middle of 5 with a limit of 3", "c", 3, ["c", "d", "b"]],
    ["the last page", "e", 3, ["e", "d", "c"]],
  ])("preloads around %s", (_name, current, limit, expected) => {
    expect(preloadOrder(deck, current, limit)).toEqual(expected);
  });

  it("holds at most 20 of a 30-page deck, alternating outward", () => {
    const big = deckOf(Array.from({ length: 30 }, (_, i) => `p${i}`));
    const order = preloadOrder(big, "p10");
    expect(order).toHaveLength(20);
    expect(order.slice(0, 5)).toEqual(["p10", "p11", "p9", "p12", "p8"]);
    expect(new Set(order).size).toBe(20);
  });
});

describe("reuse and discard", () => {
  const workspace = pages({
    notch: { title: "Notch" },
    older: { parentId: "notch", createdAt: "2026-01-01T00:00:00Z" },
    newer: { parentId: "notch", createdAt: "2026-01-02T00:00:00Z" },
    tieA: { parentId: "notch", createdAt: "2026-01-02T00:00:00Z" },
    titled: { parentId: "notch", title: "Kept", createdAt: "2026-01-09T00:00:00Z" },
    elsewhere: { createdAt: "2026-01-09T00:00:00Z" },
  });

  it("reuses untitled children, newest first and ties by id descending", () => {
    expect(notchReuseCandidates(workspace, "notch").map((page) => page.id)).toEqual([
      "tieA",
      "newer",
      "older",
    ]);
  });

  it.each([
    ["an empty untitled made child", "newer", true, true],
    ["a page the relay did not make", "older", true, false],
    ["a made page with text", "newer", false, false],
    ["a made page with a title", "titled", true, false],
    ["a made page outside the notch page", "elsewhere", true, false],
    ["the notch page itself", "notch", true, false],
  ])("discards %s: %s", (_name, id, empty, expected) => {
    const made = new Set(["newer", "titled", "elsewhere", "notch"]);
    expect(shouldDiscard({ id, notchId: "notch", made, pages: workspace, empty })).toBe(expected);
  });
});

describe("notchDocEmpty", () => {
  const docWith = (build?: () => ReturnType<typeof $createListNode>[]) => {
    const doc = new Y.Doc();
    if (build) writeNewPageDoc(doc, build);
    return doc;
  };
  it.each([
    ["a never-written document", () => new Y.Doc(), true],
    ["one empty paragraph", () => docWith(() => []), true],
    [
      "the seed's one empty to-do",
      () => {
        const doc = new Y.Doc();
        seedNotchDoc(doc);
        return doc;
      },
      true,
    ],
    [
      "a to-do with text",
      () =>
        docWith(() => [
          $createListNode("check").append(
            $createListItemNode(false).append($createTextNode("milk")),
          ),
        ]),
      false,
    ],
    [
      "two empty to-dos",
      () =>
        docWith(() => [
          $createListNode("check").append($createListItemNode(false), $createListItemNode(false)),
        ]),
      false,
    ],
    [
      "a paragraph with text",
      () => {
        const doc = new Y.Doc();
        writeNewPageDoc(doc, () => [$createParagraphNode().append($createTextNode("hi"))]);
        return doc;
      },
      false,
    ],
  ])("%s → %s", (_name, make, expected) => {
    expect(notchDocEmpty(make())).toBe(expected);
  });
});
