import { describe, expect, it, vi } from "vitest";
import { LocalSearchIndex } from "./localSearchIndex";

function indexOf(pages: Record<string, [string, string]>): LocalSearchIndex {
  const index = new LocalSearchIndex();
  for (const [id, [title, body]] of Object.entries(pages)) index.set(id, title, body);
  return index;
}

const ids = (index: LocalSearchIndex, query: string) => index.search(query).map((hit) => hit.id);

/** A word of letters only, one per number. */
const wordOf = (n: number) =>
  "a" + n.toString(26).replace(/\d/g, (digit) => "qrstuvwxyz"[Number(digit)] as string);

describe("LocalSearchIndex", () => {
  const index = indexOf({
    plan: ["Garden plan", "tomatoes and beans, planted in spring"],
    notes: ["Release notes", "the changelog of version two"],
    apart: ["Scattered", "notes about a release that never came"],
    typo: ["Kitchen", "a recipe for bread"],
    arabic: ["دفتر", "مُحَمَّد كتب في أَحمد"],
    email: ["Mail", "send an e-mail today"],
  });

  it.each<[string, string, string[]]>([
    ["a prefix of two letters or more", "gard", ["plan"]],
    ["every word of a term", "garden tomatoes", ["plan"]],
    ["a one-letter word only as a whole term", "t", []],
    ["a phrase alone only where its words stand together", '"release notes"', ["notes"]],
    [
      "a phrase among alternatives by its words",
      '"release notes" or bread',
      ["notes", "typo", "apart"],
    ],
    ["an excluded word", "release -changelog", ["apart"]],
    ["an excluded phrase", 'release -"release notes"', ["apart"]],
    ["only excluded words", "-bread", []],
    ["Arabic without diacritics and with plain alef", "محمد احمد", ["arabic"]],
    ["a hyphenated word as one term", "e-mail", ["email"]],
  ])("finds %s", (_, query, expected) => expect(ids(index, query).sort()).toEqual(expected.sort()));

  it("ranks title hits first and a typo hit of a long word after every exact hit", () => {
    const ranked = indexOf({
      body: ["Other", "recipe inside"],
      title: ["Recipe", "nothing"],
      typo: ["Mistyped", "recipo written wrong"],
    });
    const hits = ranked.search("recipe");
    expect(hits.map((hit) => [hit.id, hit.fuzzy])).toEqual([
      ["title", false],
      ["body", false],
      ["typo", true],
    ]);
    expect(ids(indexOf({ a: ["x", "bead"] }), "bred")).toEqual([]);
  });

  it("replaces a page's text and forgets removed pages", () => {
    const live = indexOf({ p: ["Title", "old words"] });
    live.set("p", "Title", "new words");
    expect([ids(live, "old"), ids(live, "new")]).toEqual([[], ["p"]]);
    live.remove("p");
    expect([live.size, live.has("p"), ids(live, "title")]).toEqual([0, false, []]);
  });

  it("keeps every page findable when pages are added while replaced ones could be cleaned up", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const failures: unknown[] = [];
    const onFailure = (reason: unknown) => failures.push(reason);
    process.on("unhandledRejection", onFailure);
    try {
      const index = new LocalSearchIndex();
      // A term alone on its branch of the library's term tree, which "zed" later splits.
      index.set("z", "Zebra", "zebra");
      for (let i = 0; i < 200; i++) index.set(`p${i}`, wordOf(i), wordOf(1000 + i));
      // Enough replaced pages for the library's clean-up to start, had they been left for it.
      for (let i = 0; i < 40; i++) index.set(`p${i}`, wordOf(i), wordOf(2000 + i));
      index.set("y", "Zed", "zed");
      await vi.runAllTimersAsync();
      // Rejections nobody handled are reported once the event loop turns.
      await new Promise((resolve) => setImmediate(resolve));
      expect(failures).toEqual([]);
      index.set("x", "Later", "zebu");
      const lost: string[] = [];
      for (let i = 0; i < 200; i++) {
        const id = `p${i}`;
        const word = wordOf((i < 40 ? 2000 : 1000) + i);
        if (!ids(index, word).includes(id) || !ids(index, wordOf(i)).includes(id)) lost.push(id);
        if (i < 40 && ids(index, wordOf(1000 + i)).length > 0) lost.push(`old text of ${id}`);
      }
      expect(lost).toEqual([]);
      expect([ids(index, "zebra"), ids(index, "zed"), ids(index, "zebu")]).toEqual([
        ["z"],
        ["y"],
        ["x"],
      ]);
    } finally {
      process.off("unhandledRejection", onFailure);
      vi.useRealTimers();
    }
  });

  it("makes snippets from the page text only", () => {
    const [hit] = index.search("beans");
    expect(index.snippet("plan", hit?.terms ?? [])).toBe(
      "tomatoes and <b>beans</b>, planted in spring",
    );
    expect(index.snippet("plan", [])).toBeNull();
  });
});
