import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PageEntry } from "../workspace/pages";
import { testPageEntry } from "../workspace/testWorkspace";
import { ContentSearch } from "./contentSearch";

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
