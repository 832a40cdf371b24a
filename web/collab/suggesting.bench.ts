// @vitest-environment node
import { $getRoot, $isElementNode, $isTextNode } from "lexical";
import { bench, describe } from "vitest";
import { layoutMargin, type MarginItem } from "./panel/layoutMargin";
import { boundEditor, forkDocs, setBlocks } from "./docFixtures";
import { EMPTY_DISCUSSION } from "./editorDiscussion";
import { registerSuggestOverlay } from "./suggestOverlay";
import { SuggestionSync, type DraftBody } from "./suggestionSync";

// Targets: a keystroke in suggesting mode on a 2,000-block page recomputes the overlay in under
// 10 ms; a burst of 100 pushes of one session costs at most one request batch per push (the
// count is printed); `layoutMargin` of 300 cards under 2 ms.
const BLOCKS = 2000;
const base = boundEditor();
setBlocks(
  base.editor,
  Array.from({ length: BLOCKS }, (_, i) => `paragraph ${i} of a long page about many things`),
);
const fork = boundEditor(base.doc);
// The overlay is driven by hand here: its timers never fire, each keystroke recomputes at once.
// Its clock stands still, so the push's delay never comes out as the overlay's.
let recompute = () => {};
const overlay = registerSuggestOverlay(
  fork.editor,
  forkDocs(base, fork),
  { ...EMPTY_DISCUSSION, me: "u", loaded: true },
  {
    onOverlay: () => {},
    onDrafts: () => {},
    onMessage: () => {},
    now: () => 0,
    timers: {
      setTimeout: (fn: () => void, ms: number) => {
        if (ms === 120) recompute = fn;
        return 0;
      },
      clearTimeout: () => {},
    },
  },
);
void overlay;

function keystroke(): void {
  fork.editor.update(
    () => {
      const block = $getRoot().getChildAtIndex(BLOCKS / 2);
      const node = $isElementNode(block) ? block.getLastDescendant() : null;
      if ($isTextNode(node)) node.setTextContent(`${node.getTextContent()}x`);
    },
    { discrete: true },
  );
}

const draft = (text: string): DraftBody => ({
  kind: "insert",
  anchor: { start: 1, end: 1 },
  quote: "",
  text,
});

const cards: MarginItem[] = Array.from({ length: 300 }, (_, i) => ({
  id: `c${i}`,
  top: Math.floor(i / 2) * 24,
  height: 60 + (i % 5) * 10,
}));

describe(`suggesting on a ${BLOCKS}-block page`, () => {
  // The bench's own figures include the keystroke; the printed ones are the recompute alone.
  const recomputes: number[] = [];
  bench(
    "a burst of 100 keystrokes, the overlay recomputed after each",
    () => {
      for (let i = 0; i < 100; i++) {
        keystroke();
        const start = performance.now();
        recompute();
        recomputes.push(performance.now() - start);
      }
    },
    {
      setup: () => void (recomputes.length = 0),
      teardown: () => {
        const sorted = [...recomputes].sort((a, b) => a - b);
        const at = (q: number) => sorted[Math.floor(q * (sorted.length - 1))]!.toFixed(2);
        console.log(
          `overlay recompute after a keystroke: median ${at(0.5)} ms, p99 ${at(0.99)} ms, ` +
            `max ${at(1)} ms over ${sorted.length} keystrokes (aim < 10 ms)`,
        );
      },
    },
  );

  let batches = 0;
  bench(
    "100 pushes of one session",
    async () => {
      let requests = 0;
      const sync = new SuggestionSync(
        {
          create: async (body) => (requests++, { id: "s", ...body }),
          update: async (id, body) => (requests++, { id, ...body }),
          remove: async () => void requests++,
        },
        { saved: () => {}, removed: () => {}, gone: () => {}, failed: () => {} },
      );
      let text = "";
      for (let i = 0; i < 100; i++)
        void sync.push({ session: "b", adopted: [], drafts: [draft((text += "x"))] });
      await sync.idle();
      batches = Math.max(batches, requests);
    },
    { teardown: () => console.log(`most requests for a burst of 100 pushes: ${batches}`) },
  );

  bench("layoutMargin of 300 cards, one selected", () => {
    layoutMargin(cards, "c150");
  });
});
