// Local search figures for 10,000 generated pages of about 300 words, each beside a floor or peer
// from the same run: the content-search build and its longest slice beside the same words put in a
// bare map, query times, keystroke to updated switcher list, saving the index to the device (fake
// IndexedDB), a later session's start from it beside reading its chunks alone, and edits while the
// index is ready: one page, then 1,500 pages one after another.
import "fake-indexeddb/auto";
import type { PageEntry } from "../../../workspace/pages";
import { testPageEntry } from "../../../workspace/testWorkspace";
import { ContentSearch } from "../../../search/contentSearch";
import { savedIndexStore } from "../../../search/savedIndex";
import { localMatches, mergePageResults } from "../pageResults";
import { buildSwitcherList } from "../switcherList";
import { benchCorpus, benchQueries, percentiles } from "../../../search/bench/corpus";
import { searchTokens } from "../../../search/searchText";
import { beside, describeSlice, fmt, FRAME_MS, slicedClock, withLongestHold } from "./holds";

const PAGES = 10_000;
const WORDS = 300;

function entry(id: string, title: string): PageEntry {
  return testPageEntry(id, { title });
}

const { pages, vocabulary } = benchCorpus(PAGES, WORDS);
const entries = pages.map((page) => entry(page.id, page.title));
const texts = pages.map((page) => ({ id: page.id, text: page.text }));

// The clock measures each slice and the steps it took: the build yields whenever a slice ran past
// its budget.
const saved = savedIndexStore("bench-user");
await saved.clear();
const buildSlices = slicedClock();
const search = new ContentSearch({
  sync: { onContentChange: () => () => {}, searchText: async () => null },
  store: { listSearchTexts: async () => texts },
  saved,
  sliceDelayMs: 0,
  clock: buildSlices.clock,
});
search.setPages(entries);
buildSlices.begin(search);
const built = await withLongestHold(() => search.ensureBuilt());
const longestBuildSlice = buildSlices.longest();
const buildSliceCount = buildSlices.count;

/** The least any index build does: every page's words counted into a bare map. */
function bareMapBuild(): number {
  const started = performance.now();
  const terms = new Map<string, Map<number, number>>();
  pages.forEach((page, short) => {
    for (const token of searchTokens(`${page.title}\n${page.text}`)) {
      let postings = terms.get(token);
      if (!postings) terms.set(token, (postings = new Map()));
      postings.set(short, (postings.get(short) ?? 0) + 1);
    }
  });
  return performance.now() - started;
}
const bareMs = bareMapBuild();

const queries = benchQueries(vocabulary);
const queryTimes: number[] = [];
for (const query of queries) {
  const t = performance.now();
  search.search(query);
  queryTimes.push(performance.now() - t);
}

const byId = new Map(entries.map((page) => [page.id, page]));
const keystrokeTimes: number[] = [];
for (const query of queries) {
  const t = performance.now();
  const titleMatches = localMatches(entries, [], query);
  const local = search.search(query);
  const results = mergePageResults({
    titleMatches,
    localHits: local,
    serverHits: [],
    pages: byId,
    hidden: () => false,
  });
  buildSwitcherList({
    picker: null,
    query,
    commandsOnly: false,
    titleMatches: [],
    recents: [],
    results,
    pages: byId,
    snippetOf: (result) => (result.local ? search.snippet(result.local) : null),
    commands: [],
    showAll: false,
    frozen: null,
  });
  keystrokeTimes.push(performance.now() - t);
}

const q = percentiles(queryTimes);
const k = percentiles(keystrokeTimes);
const frame = (ms: number) => beside(ms, FRAME_MS, "a frame");
console.log(`local search over ${PAGES} pages of about ${WORDS} words`);
console.log(
  `  index build (content search, slices with no pause): ${beside(built.ms, bareMs, "the words into a bare map")} in ${buildSliceCount + 1} slices`,
);
console.log(
  `  longest build slice: ${describeSlice(longestBuildSlice)}; longest hold ${fmt(built.held)}`,
);
console.log(`  query (${queries.length} queries): median ${fmt(q.median)}, p95 ${fmt(q.p95)}`);
console.log(`  keystroke to switcher list: median ${fmt(k.median)}, p95 ${fmt(k.p95)}`);

const saving = await withLongestHold(() => search.save());
search.dispose();
console.log(
  `  saving the index to the device: ${fmt(saving.ms)}, longest hold ${frame(saving.held)}`,
);

/** A later session: the same pages, `changed` of them edited since the index was saved. */
async function startFromSaved(changed: number) {
  const slices = slicedClock();
  const edited = new Set(pages.slice(0, changed).map((page) => page.id));
  const later = new ContentSearch({
    sync: { onContentChange: () => () => {}, searchText: async () => null },
    store: {
      listSearchTexts: async () =>
        texts.map((t) => (edited.has(t.id) ? { id: t.id, text: `${t.text} edited` } : t)),
    },
    saved,
    sliceDelayMs: 0,
    clock: slices.clock,
  });
  later.setPages(entries);
  slices.begin(later);
  const figures = await withLongestHold(() => later.ensureBuilt());
  const slice = slices.longest();
  if (later.search("edited").length !== Math.min(changed, 100)) throw new Error("edits not found");
  later.dispose();
  return { ...figures, slice };
}

/** The least a start from the saved index does: reading its header and chunks, taking nothing in. */
async function readSavedAlone(): Promise<void> {
  const header = await saved.header();
  for (let i = 0; i < (header?.chunks ?? 0); i++) await saved.chunk(i);
}

const fresh = new ContentSearch({
  sync: { onContentChange: () => () => {}, searchText: async () => null },
  store: { listSearchTexts: async () => texts },
  sliceDelayMs: 0,
});
fresh.setPages(entries);
const freshFigures = await withLongestHold(() => fresh.ensureBuilt());
fresh.dispose();
const readAlone = await withLongestHold(readSavedAlone);
const restored = await startFromSaved(0);
const restoredEdited = await startFromSaved(100);
console.log(
  `  fresh build (peer): ${fmt(freshFigures.ms)}, longest hold ${fmt(freshFigures.held)}`,
);
console.log(
  `  reading the saved chunks alone (floor): ${fmt(readAlone.ms)}, longest hold ${fmt(readAlone.held)}`,
);
console.log(
  `  start from the saved index: ${beside(restored.ms, readAlone.ms, "reading alone")}, x${(restored.ms / freshFigures.ms).toFixed(3)} the fresh build; longest hold ${beside(restored.held, readAlone.held, "reading alone")}; longest slice ${describeSlice(restored.slice)}`,
);
console.log(
  `  start from the saved index, 100 pages edited since: ${beside(restoredEdited.ms, readAlone.ms, "reading alone")}, longest hold ${frame(restoredEdited.held)}; longest slice ${describeSlice(restoredEdited.slice)}`,
);

// Edits while the index is ready: each page's new text comes in as the editor hands it over and
// its entry in the page list is replaced, as the workspace does on every edit.
let current = entries;
let contentChanged: (id: string, text?: string) => void = () => {};
const liveSlices = slicedClock();
const live = new ContentSearch({
  sync: {
    onContentChange: (listener) => {
      contentChanged = listener;
      return () => {};
    },
    searchText: async () => null,
  },
  store: { listSearchTexts: async () => texts },
  sliceDelayMs: 0,
  clock: liveSlices.clock,
});
live.setPages(current);
await live.ensureBuilt();
liveSlices.begin(live);

const settled = () =>
  new Promise<void>((resolve) => {
    const check = () => (live.indexing ? setTimeout(check, 0) : resolve());
    check();
  });
function edit(at: number): void {
  const page = current[at] as PageEntry;
  current = current.slice();
  current[at] = { ...page, title: `${page.title} renamed`, editedAt: new Date().toISOString() };
  contentChanged(page.id, `${(pages[at] as { text: string }).text} edited`);
  live.setPages(current);
}
const oneEdit = await withLongestHold(async () => {
  edit(0);
  await settled();
});
const oneEditSlice = liveSlices.longest();
liveSlices.begin(live);
const onePageFloor = (() => {
  const started = performance.now();
  searchTokens(`${pages[0]?.title}\n${pages[0]?.text} edited`);
  return performance.now() - started;
})();
const EDITS = 1_500;
const manyEdits = await withLongestHold(async () => {
  for (let at = 1; at <= EDITS; at++) {
    edit(at);
    await settled();
  }
});
const manyEditsSlice = liveSlices.longest();
if (live.search("edited").length !== 100) throw new Error("edits not found");
console.log(
  `  one page edited and renamed while ready: settled in ${beside(oneEdit.ms, onePageFloor, "its words cut alone")}, longest hold ${frame(oneEdit.held)}; longest slice ${describeSlice(oneEditSlice)}`,
);
console.log(
  `  ${EDITS} pages edited one after another: ${fmt(manyEdits.ms)}, longest hold ${frame(manyEdits.held)}; longest slice ${describeSlice(manyEditsSlice)}`,
);
live.dispose();
