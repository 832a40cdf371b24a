// @vitest-environment node
import { $createHeadingNode } from "@lexical/rich-text";
import { $createParagraphNode, $createTextNode, type LexicalNode } from "lexical";
import { bench, describe } from "vitest";
import * as Y from "yjs";
import { convertMarkdown } from "../import/convertMarkdown";
import { looksLikeMarkdown } from "../paste/looksLikeMarkdown";
import { $markdownPasteBlocks } from "../paste/markdownPasteBlocks";
import { edit } from "../test-support/editorHarness";
import { writeNewPageDoc } from "../page-doc/newPageDoc";
import { exportPageDoc } from "./exportPageDoc";

const BLOCKS = 2000;
const sentence = (i: number) =>
  `Block ${i} holds a sentence of ordinary notes with some length to it.`;

function pageDoc(): Y.Doc {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () =>
    Array.from({ length: BLOCKS }, (_, i): LexicalNode =>
      i % 10 === 0
        ? $createHeadingNode("h2").append($createTextNode(sentence(i)))
        : $createParagraphNode().append($createTextNode(sentence(i))),
    ),
  );
  return doc;
}

const markdownFile = Array.from({ length: BLOCKS }, (_, i) =>
  i % 10 === 0
    ? `## ${sentence(i)}`
    : i % 3 === 0
      ? `- [x] ${sentence(i)} [link](https://a.example/${i})`
      : sentence(i),
).join("\n\n");

describe("page input and output, 2,000 blocks", () => {
  const doc = pageDoc();
  bench("export to Markdown, plain text, HTML and word count", async () => {
    await exportPageDoc(doc);
  });
  bench("convert a Markdown file for import", () => {
    convertMarkdown(markdownFile, { resolve: (address) => address });
  });
  bench("decide whether a paste is Markdown", () => {
    looksLikeMarkdown(markdownFile);
  });
});

// One long line: the inline reader's time should grow with the line, not with its square.
const CLOSED_MARKUP = "**b** _i_ `c` [l](https://l.example) ~~s~~ ==h== ";
const UNCLOSED_OPENERS = "*a _b `c [d ~~e ";
const line = (unit: string, kilobytes: number) =>
  unit.repeat(Math.ceil((kilobytes * 1000) / unit.length));

describe("inline markup import of one line", () => {
  for (const kilobytes of [10, 50, 100]) {
    const closed = line(CLOSED_MARKUP, kilobytes);
    const unclosed = line(UNCLOSED_OPENERS, kilobytes);
    bench(`${kilobytes} KB of closed markup, pasted`, () => {
      edit(() => void $markdownPasteBlocks(closed));
    });
    bench(`${kilobytes} KB of unclosed openers, pasted`, () => {
      edit(() => void $markdownPasteBlocks(unclosed));
    });
    bench(`${kilobytes} KB of closed markup, converted for import`, () => {
      convertMarkdown(closed, { resolve: (address) => address });
    });
  }
});
