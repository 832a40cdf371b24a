// Local search figures for 10,000 generated pages of about 300 words: the content-search build
// (total time and the longest slice), query times, and keystroke to updated switcher list.
import type { PageEntry } from "../../workspace/pages";
import { testPageEntry } from "../../workspace/testWorkspace";
import { ContentSearch } from "../contentSearch";
import { localMatches, mergePageResults } from "../../navigation/switcher/pageResults";
import { buildSwitcherList } from "../../navigation/switcher/switcherList";
import { benchCorpus, benchQueries, percentiles } from "./corpus";

const PAGES = 10_000;
const WORDS = 300;

function entry(id: string, title: string): PageEntry {
  return testPageEntry(id, { title });
}

const { pages, vocabulary } = benchCorpus(PAGES, WORDS);
const entries = pages.map((page) => entry(page.id, page.title));
const texts = pages.map((page) => ({ id: page.id, text: page.text }));

// The clock measures each slice: the build yields whenever a slice ran past its budget.
const slices: number[] = [];
let sliceStart = performance.now();
const search = new ContentSearch({
  sync: { onContentChange: () => () => {}, searchText: async () => null },
  store: { listSearchTexts: async () => texts },
  sliceDelayMs: 0,
  clock: {
    now: () => performance.now(),
    setTimeout: (fn, ms) => {
      slices.push(performance.now() - sliceStart);
      return setTimeout(() => {
        sliceStart = performance.now();
        fn();
      }, ms);
    },
    clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
  },
});
search.setPages(entries);
const started = performance.now();
await search.ensureBuilt();
const buildMs = performance.now() - started;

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
const fmt = (ms: number) => `${ms.toFixed(2)} ms`;
console.log(`local search over ${PAGES} pages of about ${WORDS} words`);
console.log(
  `  index build (content search, slices with no pause): ${fmt(buildMs)} in ${slices.length + 1} slices`,
);
console.log(`  longest build slice: ${fmt(Math.max(...slices, 0))}`);
console.log(`  query (${queries.length} queries): median ${fmt(q.median)}, p95 ${fmt(q.p95)}`);
console.log(`  keystroke to switcher list: median ${fmt(k.median)}, p95 ${fmt(k.p95)}`);
