// @vitest-environment node
import { $createParagraphNode, $createTextNode } from "lexical";
import { afterAll, bench, describe } from "vitest";
import * as Y from "yjs";
import { writeNewPageDoc } from "../../editor/page-doc/newPageDoc";
import type { PageEntry } from "../../workspace/pages";
import { testPageEntry } from "../../workspace/testWorkspace";
import { readSections } from "../../workspace/sections";
import type { ExportMediaAccess } from "./exportMedia";
import { exportWorkspace } from "./exportWorkspace";

const PAGES = 10_000;
const MEDIA = 200;
const MIB = 1048576;

/** A page of about 2 KB of text in ten paragraphs. */
function pageState(): Uint8Array {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () =>
    Array.from({ length: 10 }, (_, index) =>
      $createParagraphNode().append(
        $createTextNode(`Paragraph ${index} of a page with ordinary words in it. `.repeat(4)),
      ),
    ),
  );
  return Y.encodeStateAsUpdate(doc);
}

function page(index: number): PageEntry {
  return testPageEntry(`00000000-0000-4000-8000-${String(index).padStart(12, "0")}`, {
    sortKey: String(index).padStart(6, "0"),
    title: `Page ${index}`,
  });
}

const figures: string[] = [];
const sections = readSections(new Y.Doc());
const mb = (bytes: number) => bytes / 1e6;

/** Exports into a sink that only counts, noting the largest heap growth seen while writing. */
async function measure(
  label: string,
  pages: PageEntry[],
  readPage: () => Promise<Uint8Array>,
  media: ExportMediaAccess | null,
) {
  const baseline = process.memoryUsage().heapUsed;
  let written = 0;
  let peakGrowth = 0;
  const started = performance.now();
  const result = await exportWorkspace({
    pages,
    sections,
    workspace: { name: "", icon: null },
    format: "markdown",
    readPage,
    media,
    sink: {
      write: async (bytes) => {
        written += bytes.length;
        peakGrowth = Math.max(peakGrowth, process.memoryUsage().heapUsed - baseline);
      },
    },
    appVersion: "bench",
    pageUrl: (id) => `https://app.example/p/${id}`,
  });
  const seconds = (performance.now() - started) / 1000;
  figures.push(
    `${label}: ${result.pages} pages, ${result.mediaFiles} media, ${mb(written).toFixed(1)} MB in ` +
      `${seconds.toFixed(2)} s — ${(result.pages / seconds).toFixed(0)} pages/s, ` +
      `${(mb(written) / seconds).toFixed(1)} MB/s, heap growth at most ${mb(peakGrowth).toFixed(1)} MB`,
  );
}

const state = pageState();
const oneMib = new Uint8Array(MIB).map((_, index) => (index * 2654435761) >>> 24);
const mediaAccess: ExportMediaAccess = {
  open: async (ids) =>
    new Map(
      ids.map((id) => [
        id,
        {
          filename: `${id}.bin`,
          mime: "application/octet-stream",
          size: MIB,
          read: async function* () {
            yield oneMib;
          },
        },
      ]),
    ),
};
const once = { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 };

describe("workspace export into a counting sink", () => {
  bench(
    `${PAGES} pages of about 2 KB, deflated`,
    () =>
      measure(
        "deflated pages",
        Array.from({ length: PAGES }, (_, i) => page(i)),
        async () => state,
        null,
      ),
    once,
  );
  bench(
    `${MEDIA} media of 1 MiB, stored`,
    () =>
      measure(
        "stored media",
        // Each page carries one media item as its icon image, so media stream between pages.
        Array.from({ length: MEDIA }, (_, i) => ({ ...page(i), iconImage: `media-${i}` })),
        async () => new Uint8Array(),
        mediaAccess,
      ),
    once,
  );
});

afterAll(() => {
  for (const line of figures) console.log(line);
});
