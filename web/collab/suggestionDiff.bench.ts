// @vitest-environment node
import { bench, describe } from "vitest";
import { boundEditor, setBlocks } from "./docFixtures";
import { diffDocs } from "./suggestionDiff";

// Targets on a 2,000-block page: one changed word under 10 ms; a wholly different fork, where the
// bounded search gives up after 4,000 steps, under 50 ms.
const BLOCKS = 2000;
const lines = (words: string) =>
  Array.from({ length: BLOCKS }, (_, i) => `${words} ${i} of a long page about many things`);

const base = boundEditor();
setBlocks(base.editor, lines("paragraph"));
const oneWord = boundEditor(base.doc);
setBlocks(
  oneWord.editor,
  lines("paragraph").map((line, i) => (i === BLOCKS / 2 ? line.replace("long", "short") : line)),
);
const different = boundEditor(base.doc);
setBlocks(different.editor, lines("entry").reverse());

describe(`diffDocs on ${BLOCKS}-block pages`, () => {
  bench("one changed word", () => {
    diffDocs(base.doc, oneWord.doc);
  });
  bench("a wholly different fork", () => {
    diffDocs(base.doc, different.doc);
  });
});
