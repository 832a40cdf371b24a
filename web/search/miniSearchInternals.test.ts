import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import MiniSearch, { type Options } from "minisearch";
import { describe, expect, it } from "vitest";
import {
  MINISEARCH_VERSION,
  indexCounts,
  indexedPages,
  indexTerms,
  leaveOutPage,
  newMiniSearch,
  restoredMiniSearch,
  restorePage,
  restoreTerms,
} from "./miniSearchInternals";
import type { Postings } from "./savedIndexForm";

type Doc = { id: string; title: string; body: string };

const OPTIONS: Options<Doc> = { fields: ["title", "body"], autoVacuum: false };

const DOCS: Doc[] = [
  { id: "a", title: "Garden plan", body: "tomatoes and beans planted in spring" },
  { id: "b", title: "Release notes", body: "the changelog of version two two" },
  { id: "c", title: "Kitchen", body: "a recipe for bread and beans" },
  { id: "d", title: "Travel", body: "trains to the coast in spring" },
];

function installedVersion(): string {
  const entry = createRequire(import.meta.url).resolve("minisearch");
  let folder = dirname(entry);
  while (!folder.endsWith("minisearch")) folder = dirname(folder);
  return (JSON.parse(readFileSync(join(folder, "package.json"), "utf8")) as { version: string })
    .version;
}

/** An index of the documents, with the word index's cached term lookups. */
function withDocs(): MiniSearch<Doc> {
  const mini = newMiniSearch<Doc>(OPTIONS);
  mini.addAll(DOCS);
  return mini;
}

/** The index as the library itself serializes it, with its terms in one order. */
function asJson(mini: MiniSearch<Doc>) {
  const json = mini.toJSON();
  return { ...json, index: [...json.index].sort(([a], [b]) => (a < b ? -1 : 1)) };
}

/** Copies an index the way the saved form does: counts, then pages, then terms; `leaveOut` pages stay behind. */
function copied(from: MiniSearch<Doc>, leaveOut: readonly string[] = []): MiniSearch<Doc> {
  const mini = restoredMiniSearch<Doc>(structuredClone(indexCounts(from)), OPTIONS);
  for (const page of indexedPages(from)) {
    if (leaveOut.includes(page.id)) leaveOutPage(mini, page);
    else restorePage(mini, structuredClone(page));
  }
  restoreTerms(mini, structuredClone([...indexTerms(from)]) as [string, Postings][]);
  return mini;
}

const ids = (mini: MiniSearch<Doc>, query: string) =>
  mini
    .search(query)
    .map((hit) => hit.id as string)
    .sort();

describe("the word index's reach into the search library", () => {
  it("is written against the installed version", () => {
    expect(installedVersion()).toBe(MINISEARCH_VERSION);
  });

  it("copies an index into one the library cannot tell from the original", () => {
    const original = withDocs();
    const plain = new MiniSearch<Doc>(OPTIONS);
    plain.addAll(DOCS);
    const copy = copied(original);
    expect(asJson(copy)).toEqual(asJson(plain));
    expect(ids(copy, "beans")).toEqual(["a", "c"]);
  });

  it("leaves a page out of a copy as the library's removal does", () => {
    const original = withDocs();
    const removed = new MiniSearch<Doc>(OPTIONS);
    removed.addAll(DOCS);
    removed.remove(DOCS[2]!);
    const copy = copied(original, ["c"]);
    expect(asJson(copy)).toEqual(asJson(removed));
    expect([ids(copy, "bread"), ids(copy, "beans")]).toEqual([[], ["a"]]);
  });

  it("keeps the library's own updates, removal, clean-up and search sound over a copy", async () => {
    const copy = copied(withDocs());
    const plain = new MiniSearch<Doc>(OPTIONS);
    plain.addAll(DOCS);
    for (const mini of [copy, plain]) {
      mini.remove(DOCS[0]!);
      mini.add({ id: "a", title: "Garden plan", body: "potatoes planted in autumn" });
      mini.add({ id: "e", title: "Tramway", body: "trams to the coast" });
      mini.discard("d");
      expect(ids(mini, "spring")).toEqual([]);
      await mini.vacuum();
    }
    expect(asJson(copy)).toEqual(asJson(plain));
    expect([ids(copy, "potatoes"), ids(copy, "coast"), ids(copy, "tomatoes")]).toEqual([
      ["a"],
      ["e"],
      [],
    ]);
  });
});
