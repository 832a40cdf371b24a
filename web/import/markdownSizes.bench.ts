// @vitest-environment node
import { bench, describe } from "vitest";
import * as Y from "yjs";
import { $createBlocks } from "./blocks/createBlocks";
import { exportPageDoc } from "../editor/export/exportPageDoc";
import { convertMarkdown } from "../editor/import/convertMarkdown";
import { writeNewPageDoc } from "../editor/page-doc/newPageDoc";
import { $markdownPasteBlocks } from "../editor/paste/markdownPasteBlocks";
import { edit } from "../editor/test-support/editorHarness";

// Each shape at three sizes, each twice the one before: a time that doubles with the size is
// linear, one that quadruples is not. Each size runs once; the figures are single runs.
const ONCE = { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 };
const MB = 1_000_000;

const line = (unit: string, bytes: number) => unit.repeat(Math.ceil(bytes / unit.length));
const CLOSED_MARKUP = "**b** _i_ `c` [l](https://l.example) ~~s~~ ==h== ";
const UNCLOSED_OPENERS = "*a _b `c [d ~~e ==f ";
const LONG_TILDES = "This will ~~~not~~~ strike. ";
const paragraphs = (count: number) =>
  Array.from({ length: count }, (_, i) => `Paragraph ${i} of short notes.`).join("\n\n");
const listItems = (count: number) =>
  Array.from({ length: count }, (_, i) => `${i % 10 === 9 ? "    " : ""}- item ${i}`).join("\n");

const paste = (markdown: string) => void edit(() => void $markdownPasteBlocks(markdown));
function importPage(markdown: string): Y.Doc {
  const { blocks } = convertMarkdown(markdown, { resolve: (address) => address });
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () => $createBlocks(blocks));
  return doc;
}
const label = (bytes: number) => `${bytes / MB} MB`;
const count = (n: number) => n.toLocaleString("en");

describe("a line pasted as Markdown", () => {
  for (const [name, unit] of [
    ["inline markup", CLOSED_MARKUP],
    ["unclosed openers", UNCLOSED_OPENERS],
    ["runs of three tildes", LONG_TILDES],
  ] as const) {
    for (const bytes of [1.25 * MB, 2.5 * MB, 5 * MB]) {
      const markdown = line(unit, bytes);
      bench(`${name}, ${label(bytes)}`, () => paste(markdown), ONCE);
    }
  }
});

describe("a Markdown file imported into a page", () => {
  // Every run of this line is a node of the page, so it is measured at a fifth of the others.
  for (const bytes of [0.25 * MB, 0.5 * MB, 1 * MB]) {
    const markdown = line(CLOSED_MARKUP, bytes);
    bench(`one line of inline markup, ${label(bytes)}`, () => void importPage(markdown), ONCE);
  }
  for (const bytes of [1.25 * MB, 2.5 * MB, 5 * MB]) {
    const markdown = line(UNCLOSED_OPENERS, bytes);
    bench(`one line of unclosed openers, ${label(bytes)}`, () => void importPage(markdown), ONCE);
  }
  for (const n of [25_000, 50_000, 100_000]) {
    const markdown = paragraphs(n);
    bench(`${count(n)} short paragraphs`, () => void importPage(markdown), ONCE);
  }
  for (const n of [12_500, 25_000, 50_000]) {
    const markdown = listItems(n);
    bench(`${count(n)} list items`, () => void importPage(markdown), ONCE);
  }
});

describe("a page exported to Markdown", () => {
  // Every run of this line is a node of the page, 1.2 million at 5 MB; the page is built by a
  // paste, far quicker than an import of the same line.
  for (const bytes of [1.25 * MB, 2.5 * MB, 5 * MB]) {
    let doc: Y.Doc | null = null;
    bench(
      `one line of inline markup, ${label(bytes)}`,
      async () => void (await exportPageDoc(doc as Y.Doc)),
      {
        ...ONCE,
        setup: () => {
          doc = new Y.Doc();
          writeNewPageDoc(doc, () => $markdownPasteBlocks(line(CLOSED_MARKUP, bytes)).nodes);
        },
      },
    );
  }
  for (const n of [12_500, 25_000, 50_000]) {
    let doc: Y.Doc | null = null;
    bench(`${count(n)} list items`, async () => void (await exportPageDoc(doc as Y.Doc)), {
      ...ONCE,
      setup: () => {
        doc = importPage(listItems(n));
      },
    });
  }
});
