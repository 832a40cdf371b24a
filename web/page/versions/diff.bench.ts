// @vitest-environment node
import { bench, describe } from "vitest";
import { diffEditorStates } from "./diffEditorStates";
import { doc, numberedPage, para } from "./diffFixtures";

const BLOCKS = 2000;
const page = numberedPage(BLOCKS);
const oneChanged = structuredClone(page);
oneChanged.root.children![BLOCKS / 2] = para("a paragraph rewritten in the middle of the page");
const rewritten = numberedPage(BLOCKS, "entry");
const overLimitOld = numberedPage(BLOCKS + 1);
const overLimitNew = numberedPage(BLOCKS + 1, "entry");
// Targets: one changed paragraph under 10 ms, a 2,000-block rewrite (table built) under 100 ms,
// a 2,001-block rewrite (over the limit, no table) under 50 ms.
describe(`diffEditorStates on ${BLOCKS}-block pages`, () => {
  bench("one changed paragraph", () => {
    diffEditorStates(page, oneChanged);
  });
  bench("every block rewritten (at the table limit)", () => {
    diffEditorStates(page, rewritten);
  });
  bench("every block of 2,001 rewritten (over the limit)", () => {
    diffEditorStates(overLimitOld, overLimitNew);
  });
  bench("no older version", () => {
    diffEditorStates(null, doc(...page.root.children!));
  });
});
