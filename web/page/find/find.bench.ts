// @vitest-environment node
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { bench, describe } from "vitest";
import { createPgwHeadlessEditor } from "../../editor/page-doc/headlessEditor";
import { $findBlocks } from "./findBlocks";
import { findMatches } from "./findMatches";

const BLOCKS = 2000;
const editor = createPgwHeadlessEditor();
editor.update(
  () => {
    const root = $getRoot();
    for (let i = 0; i < BLOCKS; i++)
      root.append(
        $createParagraphNode().append(
          $createTextNode(
            `Paragraph ${i} of the meeting notes, with a café and some numbers ${i * 7}`,
          ),
        ),
      );
  },
  { discrete: true },
);
const texts = () => [
  "Meeting notes",
  ...editor.read(() => $findBlocks()).map((block) => block.text),
];
const known = texts();

// Targets on a 2,000-block page: opening find (reading the blocks and matching the seeded
// query) under 50 ms; each keystroke (matching the query again) under 16 ms.
findMatches(known, "n");
describe(`find in a ${BLOCKS}-block page`, () => {
  // Each opening sees texts it never folded before, as after the page was edited.
  let opening = 0;
  bench("opening with a seeded query", () => {
    opening++;
    findMatches(
      texts().map((text) => `${text} ${opening}`),
      "meeting",
    );
  });
  bench("a keystroke", () => {
    findMatches(known, "notes, w");
  });
});
