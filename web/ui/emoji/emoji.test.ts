import { describe, expect, it, vi } from "vitest";
import { createEmojiSetLoader, loadEmojiSet, parseEmojiGroups } from "./emojiSet";
import { parseRecentEmojis, pushRecentEmoji } from "./recentEmojis";
import { searchEmojis } from "./searchEmojis";
import { searchWords } from "./emojiWords";

const FIXTURE = parseEmojiGroups([
  [
    "smileys",
    "Smileys & Emotion",
    [
      "😀\tGrinning face\tface grin\t1",
      "😺\tGrinning cat\tcat face",
      "❤️\tRed heart\tlove\t1",
      "no name line",
      "💕\tTwo hearts\tlove",
    ].join("\n"),
  ],
  [
    "nature",
    "Animals & Nature",
    [
      "🐈\tCat\tpet",
      "🐱\tCat face\tpet\t1",
      "🐈‍⬛\tBlack cat\tunlucky",
      "🐝\tHoneybee\tbee insect",
    ].join("\n"),
  ],
  [
    "food",
    "Food & Drink",
    ["☕\tHot beverage\tcafé coffee drink", "🍵\tTeacup without handle\tdrink tea"].join("\n"),
  ],
  ["people", "People & Body", ["👍\tThumbs up\t+1 hand", "👎\tThumbs down\t-1 hand"].join("\n")],
]);

const names = (query: string) => searchEmojis(FIXTURE, query).map((entry) => entry.name);

describe("searchEmojis", () => {
  it.each([
    ["cat", ["Cat", "Cat face", "Grinning cat", "Black cat"]],
    ["thumbs up", ["Thumbs up"]],
    ["hearts", ["Red heart", "Two hearts"]],
    ["café", ["Hot beverage"]],
    ["drink", ["Hot beverage", "Teacup without handle"]],
    ["bee", ["Honeybee"]],
    ["  ", []],
    ["xyz", []],
    ["!!", []],
  ])("%j finds %j", (query, expected) => {
    expect(names(query)).toEqual(expected);
  });

  it("puts an exact emoji first, also without its variation selector", () => {
    expect(names("😀")).toEqual(["Grinning face"]);
    expect(names("❤")).toEqual(["Red heart"]);
  });

  it("singularises only long words ending in a single s", () => {
    expect(searchWords("Hearts glass bus")).toEqual(["heart", "glass", "bus"]);
  });
});

describe("recent emoji", () => {
  it.each([
    ["not json", []],
    ['{"a":1}', []],
    [JSON.stringify(["😀", 5, "", "x".repeat(33), "x".repeat(32)]), ["😀", "x".repeat(32)]],
    [null, []],
  ])("%j reads as %j", (stored, expected) => {
    expect(parseRecentEmojis(stored)).toEqual(expected);
  });

  it("moves a repeated pick to the front and drops the oldest past 24", () => {
    const full = Array.from({ length: 24 }, (_, i) => String(i));
    expect(pushRecentEmoji(["a", "b", "c"], "b")).toEqual(["b", "a", "c"]);
    expect(pushRecentEmoji(full, "new")).toEqual(["new", ...full.slice(0, 23)]);
  });
});

describe("loading the emoji set", () => {
  it("shares one load, keeps the result, and retries after a failure", async () => {
    const load = vi
      .fn()
      .mockRejectedValueOnce(new Error("offline"))
      .mockResolvedValue([["a", "A", "😀\tGrin"]]);
    const loader = createEmojiSetLoader(load);
    await expect(loader.load()).rejects.toThrow("offline");
    expect(loader.now()).toBeNull();
    const [a, b] = await Promise.all([loader.load(), loader.load()]);
    expect(a).toBe(b);
    expect(await loader.load()).toBe(a);
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("builds the full table from the emoji data package", async () => {
    const set = await loadEmojiSet();
    expect(set.groups.map((group) => group.key)).toEqual([
      "smileys",
      "people",
      "nature",
      "food",
      "travel",
      "activities",
      "objects",
      "symbols",
      "flags",
    ]);
    expect(set.all.length).toBeGreaterThan(1800);
    expect(set.all.filter((entry) => entry.common).length).toBeGreaterThan(100);
    expect(searchEmojis(set, "thumbs up").map((entry) => entry.name)).toEqual(["Thumbs up"]);
    expect(searchEmojis(set, "café")[0]?.name).toBe("Hot beverage");
    expect(searchEmojis(set, "cat")[0]?.name).toBe("Cat");
  });
});
