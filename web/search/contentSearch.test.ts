import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PageEntry } from "../workspace/pages";
import { testPageEntry } from "../workspace/testWorkspace";
import { ContentSearch, SLICE_BUDGET_MS, type ContentSearchClock } from "./contentSearch";
import { LocalSearchIndex } from "./localSearchIndex";
import type { SavedIndexStore } from "./savedIndex";
import type { SavedIndexHeader } from "./savedIndexForm";

function pageEntry(id: string, fields: Partial<PageEntry> = {}): PageEntry {
  return testPageEntry(id, { title: id, ...fields });
}

function setup(stored: Record<string, string>, pages: PageEntry[]) {
  let listener: (id: string, text?: string) => void = () => {};
  const extractions = new Map<string, (text: string | null) => void>();
  const docTexts: Record<string, string> = {};
  const sync = {
    onContentChange: (fn: typeof listener) => {
      listener = fn;
      return () => {};
    },
    // A page without a waiting answer derives its text at once; tests can hold an answer back.
    searchText: vi.fn(
      (id: string) =>
        new Promise<string | null>((resolve) => {
          if (id in docTexts) resolve(docTexts[id] ?? null);
          else extractions.set(id, resolve);
        }),
    ),
  };
  const store = {
    listSearchTexts: async () => Object.entries(stored).map(([id, text]) => ({ id, text })),
  };
  const search = new ContentSearch({ sync, store, clock: { ...timers(), now: () => Date.now() } });
  search.setPages(pages);
  return {
    search,
    sync,
    docTexts,
    extractions,
    change: (id: string, text?: string) => listener(id, text),
    ids: (query: string, recents?: string[]) =>
      search.search(query, { recents }).map((hit) => hit.id),
  };
}

function timers() {
  return {
    setTimeout: (fn: () => void, ms: number) => setTimeout(fn, ms),
    clearTimeout: (timer: unknown) => clearTimeout(timer as ReturnType<typeof setTimeout>),
  };
}

const settle = () => vi.runAllTimersAsync();

/** A clock that finds every slice over its budget; `onPause` hears each pause between slices. */
function overBudgetClock(onPause: () => void = () => {}): ContentSearchClock {
  let now = 0;
  const { setTimeout: later, clearTimeout } = timers();
  return {
    now: () => (now += SLICE_BUDGET_MS + 1),
    setTimeout: (fn, ms) => {
      onPause();
      return later(fn, ms);
    },
    clearTimeout,
  };
}

describe("ContentSearch", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("answers nothing until built, then finds stored and derived texts", async () => {
    const s = setup({ a: "stored words" }, [pageEntry("a"), pageEntry("b")]);
    s.docTexts.b = "derived words";
    expect([s.ids("words"), s.search.indexing]).toEqual([[], true]);
    const build = s.search.ensureBuilt();
    expect(s.search.ensureBuilt()).toBe(build);
    await settle();
    expect(s.ids("words").sort()).toEqual(["a", "b"]);
    expect([s.search.indexing, s.search.text("b")]).toEqual([false, "derived words"]);
  });

  it("follows renames without deriving again, and hides a trashed page with its subtree", async () => {
    const pages = [pageEntry("top"), pageEntry("child", { parentId: "top" }), pageEntry("other")];
    const s = setup({ top: "shared", child: "shared", other: "shared" }, pages);
    await s.search.ensureBuilt();
    await settle();
    s.search.setPages([pageEntry("top", { title: "Renamed" }), ...pages.slice(1)]);
    expect(s.ids("renamed")).toEqual(["top"]);
    s.search.setPages([pageEntry("top", { deletedAt: "2026-02-01" }), ...pages.slice(1)]);
    expect(s.ids("shared")).toEqual(["other"]);
    expect(s.sync.searchText).not.toHaveBeenCalled();
  });

  it("drops an extraction that finishes after its page changed again", async () => {
    const s = setup({}, [pageEntry("p")]);
    await s.search.ensureBuilt();
    await vi.advanceTimersByTimeAsync(16);
    expect(s.extractions.has("p")).toBe(true);
    s.change("p", "newer text");
    s.extractions.get("p")?.("older text");
    await settle();
    expect([s.ids("older"), s.ids("newer")]).toEqual([[], ["p"]]);
    s.change("ws:user", "ignored workspace");
    await settle();
    expect(s.ids("workspace")).toEqual([]);
  });

  it("breaks a score tie by the recents, then by the latest edit", async () => {
    const s = setup({ old: "same words", fresh: "same words", recent: "same words" }, [
      pageEntry("old", { editedAt: "2026-01-02T00:00:00.000Z" }),
      pageEntry("fresh", { editedAt: "2026-03-01T00:00:00.000Z" }),
      pageEntry("recent", { editedAt: "2025-01-01T00:00:00.000Z" }),
    ]);
    await s.search.ensureBuilt();
    await settle();
    expect(s.ids("same", ["recent"])).toEqual(["recent", "fresh", "old"]);
  });

  it("derives a text in every slice even when each slice starts past its budget", async () => {
    const s = setup({}, [pageEntry("a"), pageEntry("b")]);
    Object.assign(s.docTexts, { a: "alpha words", b: "bravo words" });
    const slow = new ContentSearch({
      sync: s.sync,
      store: { listSearchTexts: async () => [] },
      clock: overBudgetClock(),
    });
    slow.setPages([pageEntry("a"), pageEntry("b")]);
    const built = slow.ensureBuilt();
    await settle();
    await built;
    expect(
      slow
        .search("words")
        .map((hit) => hit.id)
        .sort(),
    ).toEqual(["a", "b"]);
  });

  it("forgets everything on clear and builds anew", async () => {
    const s = setup({ a: "kept words" }, [pageEntry("a")]);
    await s.search.ensureBuilt();
    s.search.clear();
    expect([s.search.ready, s.ids("kept")]).toEqual([false, []]);
    s.search.setPages([pageEntry("a")]);
    await s.search.ensureBuilt();
    expect(s.ids("kept")).toEqual(["a"]);
  });
});

/** A saved index held in memory, copied in and out as the browser database would. */
function memorySavedIndex(): SavedIndexStore & { keys: () => string[] } {
  const data = new Map<string, unknown>();
  return {
    keys: () => [...data.keys()],
    header: async () => structuredClone(data.get("header") ?? null) as SavedIndexHeader | null,
    chunk: async (i) => structuredClone(data.get(`chunk:${i}`) ?? null) as never,
    async save(chunks, header) {
      data.delete("header");
      let count = 0;
      for await (const chunk of chunks) data.set(`chunk:${count++}`, structuredClone(chunk));
      const complete = header(count);
      if (complete) data.set("header", structuredClone(complete));
      return complete !== null;
    },
    clear: async () => data.clear(),
  };
}

describe("ContentSearch with a saved index", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const noSync = { onContentChange: () => () => {}, searchText: async () => null };
  const build = async (
    saved: SavedIndexStore,
    texts: Record<string, string>,
    pages: PageEntry[],
  ) => {
    const search = new ContentSearch({
      sync: noSync,
      store: {
        listSearchTexts: async () => Object.entries(texts).map(([id, text]) => ({ id, text })),
      },
      saved,
      clock: { ...timers(), now: () => Date.now() },
    });
    search.setPages(pages);
    const built = search.ensureBuilt();
    await settle();
    await built;
    return search;
  };
  const ids = (search: ContentSearch, query: string) => search.search(query).map((hit) => hit.id);

  it("starts from the saved index and indexes again only the pages changed since", async () => {
    const saved = memorySavedIndex();
    const first = await build(saved, { a: "alpha words", b: "bravo words", c: "charlie words" }, [
      pageEntry("a"),
      pageEntry("b"),
      pageEntry("c"),
    ]);
    // A save asked for while the same state is being saved writes it once.
    first.setPages([pageEntry("a"), pageEntry("b"), pageEntry("c", { title: "Charlie" })]);
    expect(ids(first, "charlie")).toEqual(["c"]);
    const writes = vi.spyOn(saved, "save");
    await Promise.all([first.save(), first.save()]);
    expect([saved.keys(), writes.mock.calls.length]).toEqual([
      expect.arrayContaining(["header"]),
      1,
    ]);

    const indexed = vi.spyOn(LocalSearchIndex.prototype, "set");
    const second = await build(saved, { a: "alpha words", b: "bravo changed", d: "delta words" }, [
      pageEntry("a"),
      pageEntry("b", { title: "Bravo" }),
      pageEntry("d"),
    ]);
    expect(indexed.mock.calls.map(([id]) => id).sort()).toEqual(["b", "d"]);
    expect([
      ids(second, "alpha"),
      ids(second, "changed"),
      ids(second, "bravo").sort(),
      ids(second, "charlie"),
      ids(second, "words").sort(),
    ]).toEqual([["a"], ["b"], ["b"], [], ["a", "d"]]);
    expect(second.snippet(second.search("alpha")[0]!)).toContain("alpha");
  });

  it("hands the thread back between saved chunks once a slice ran past its budget", async () => {
    const saved = memorySavedIndex();
    const pages = [pageEntry("a"), pageEntry("b")];
    await (await build(saved, { a: "alpha words", b: "bravo words" }, pages)).save();
    const steps: string[] = [];
    const read = saved.chunk;
    saved.chunk = (index) => {
      steps.push("chunk");
      return read(index);
    };
    const search = new ContentSearch({
      sync: noSync,
      store: {
        listSearchTexts: async () => [
          { id: "a", text: "alpha words" },
          { id: "b", text: "bravo words" },
        ],
      },
      saved,
      clock: overBudgetClock(() => steps.push("pause")),
    });
    search.setPages(pages);
    const built = search.ensureBuilt();
    await settle();
    await built;
    const reads = steps.slice(steps.indexOf("chunk")).join(" ");
    expect(reads).toMatch(/^chunk( pause)+ chunk( pause)+/);
    expect(ids(search, "words").sort()).toEqual(["a", "b"]);
  });

  it("takes in a page list handed over while the build told the trash apart", async () => {
    const pages = [pageEntry("a"), pageEntry("b"), pageEntry("c", { parentId: "b" })];
    const trashed = [
      pages[0],
      pageEntry("b", { deletedAt: "2026-02-01" }),
      pages[2],
    ] as PageEntry[];
    const search: ContentSearch = new ContentSearch({
      sync: noSync,
      store: { listSearchTexts: async () => pages.map((page) => ({ id: page.id, text: "words" })) },
      clock: overBudgetClock(() => {
        if (search.activity === "telling the trash apart") search.setPages(trashed);
      }),
    });
    search.setPages(pages);
    const built = search.ensureBuilt();
    await settle();
    await built;
    expect(ids(search, "words")).toEqual(["a"]);
  });

  it("finds every page after many edits, removals and reloads from the saved form", async () => {
    const saved = memorySavedIndex();
    const word = (n: number) =>
      "a" + n.toString(26).replace(/\d/g, (digit) => "qrstuvwxyz"[Number(digit)] as string);
    // Each page's text has a word of its own per version, and one word every page shares.
    const textOf = (page: number, version: number) => `${word(1000 * version + page)} shared`;
    const versions = new Map<number, number>();
    for (let page = 0; page < 90; page++) versions.set(page, 1);
    let listener: (id: string, text?: string) => void = () => {};
    const session = async () => {
      const search = new ContentSearch({
        sync: {
          onContentChange: (fn) => {
            listener = fn;
            return () => {};
          },
          searchText: async () => null,
        },
        store: {
          listSearchTexts: async () =>
            [...versions].map(([page, version]) => ({
              id: `p${page}`,
              text: textOf(page, version),
            })),
        },
        saved,
        clock: { ...timers(), now: () => Date.now() },
      });
      search.setPages([...versions.keys()].map((page) => pageEntry(`p${page}`)));
      const built = search.ensureBuilt();
      await settle();
      await built;
      return search;
    };
    const edit = (from: number, to: number) => {
      for (let page = from; page < to; page++) {
        const version = (versions.get(page) ?? 0) + 1;
        versions.set(page, version);
        listener(`p${page}`, textOf(page, version));
      }
    };
    const lost = (search: ContentSearch) => {
      const faults: string[] = [];
      for (const [page, version] of versions) {
        if (!ids(search, word(1000 * version + page)).includes(`p${page}`)) faults.push(`p${page}`);
        if (version > 1 && ids(search, word(1000 * (version - 1) + page)).length > 0)
          faults.push(`old text of p${page}`);
      }
      for (const page of [90, 91])
        if (ids(search, word(1000 + page)).length > 0) faults.push(`p${page}`);
      // Every page, within the hits one search answers.
      if (ids(search, "shared").length !== versions.size) faults.push("shared");
      return faults;
    };
    /** Short page numbers the saved terms name that no saved page has. */
    const strays = async () => {
      const header = (await saved.header())!;
      const pages = new Set<number>();
      const named = new Set<number>();
      for (let i = 0; i < header.chunks; i++) {
        const chunk = (await saved.chunk(i))!;
        if ("pages" in chunk) for (const page of chunk.pages) pages.add(page.short);
        else
          for (const [, postings] of chunk.terms)
            for (const field of postings.values())
              for (const short of field.keys()) named.add(short);
      }
      return [header.dirtCount, [...named].filter((short) => !pages.has(short))];
    };

    versions.set(90, 1);
    versions.set(91, 1);
    const first = await session();
    edit(0, 45);
    await settle();
    edit(25, 70);
    versions.delete(90);
    versions.delete(91);
    first.setPages([...versions.keys()].map((page) => pageEntry(`p${page}`)));
    await settle();
    expect(lost(first)).toEqual([]);
    await first.save();
    first.dispose();

    // Pages changed and gone while no session ran, then a reload from the saved form.
    edit(70, 80);
    versions.delete(89);
    const second = await session();
    expect(lost(second)).toEqual([]);
    // The index holds nothing of the pages it left out, and saves nothing of them again.
    await second.save();
    expect(await strays()).toEqual([0, []]);
    edit(0, 20);
    edit(75, 85);
    await settle();
    expect(lost(second)).toEqual([]);
    await second.save();
    expect(await strays()).toEqual([0, []]);
    second.dispose();

    const third = await session();
    expect(lost(third)).toEqual([]);
  });

  it("builds anew over a saved index cut short, and clearing forgets the saved index", async () => {
    const saved = memorySavedIndex();
    const first = await build(saved, { a: "alpha words" }, [pageEntry("a")]);
    await first.save();
    const header = await saved.header();
    // A header naming more chunks than were written, as a save cut short by a closed tab leaves.
    await saved.save((async function* () {})(), () => ({ ...header!, chunks: header!.chunks + 1 }));
    expect(saved.keys()).toContain("header");
    const second = await build(saved, { a: "alpha words" }, [pageEntry("a")]);
    expect(ids(second, "alpha")).toEqual(["a"]);

    await second.save();
    expect(saved.keys()).toContain("header");
    await second.clear();
    expect(saved.keys()).toEqual([]);
  });
});
