// @vitest-environment node
import { bench, describe } from "vitest";
import { NotchRelay } from "./notchRelay";
import { manualTimers, relayRig, typeLine } from "./testRelay";

const turn = () => new Promise((resolve) => setImmediate(resolve));

async function until(check: () => boolean): Promise<void> {
  while (!check()) await turn();
}

function notchWith(children: number, blocksEach: number) {
  const pages: Record<string, Record<string, unknown>> = {
    notch: { parentId: null, sortKey: "a", title: "Notch", createdAt: "2026-01-01T00:00:00Z" },
  };
  for (let i = 0; i < children; i++) {
    pages[`c${String(i).padStart(2, "0")}`] = {
      parentId: "notch",
      sortKey: String(i).padStart(3, "0"),
      title: `Note ${i}`,
      createdAt: "2026-01-02T00:00:00Z",
    };
  }
  const rig = relayRig({ pages, immediate: true });
  for (const id of Object.keys(pages)) {
    const doc = rig.docOf(id);
    doc.transact(() => {
      for (let block = 0; block < blocksEach; block++) typeLine(doc, `Line ${block} of ${id}`);
    });
  }
  return rig;
}

// Relay figures, in-process: the windows' own work with the host's carrying left out.
const small = notchWith(0, 20);
small.notch.start();
await until(() => small.notch.getState().currentId === "notch");
const editor = small.mountEditor("notch");
let keys = 0;

const large = notchWith(0, 2000);

const deck = notchWith(30, 100);
deck.notch.start();
await until(() => deck.notch.getState().currentId === "notch");
const deckEditor = deck.mountEditor("notch");
let flips = 0;

describe("notch relay", () => {
  bench("a notch keystroke reaches main's document", () => {
    typeLine(editor, `key ${keys++}`);
    small.flushEditor("notch");
  });

  bench("a change in main reaches the notch editor", () => {
    typeLine(small.docOf("notch"), `main ${keys++}`);
  });

  bench("hello to the first doc of a 2,000-block page", async () => {
    const fresh = new NotchRelay(large.bus.notch, {}, manualTimers());
    fresh.start();
    await until(() => fresh.getState().currentId === "notch");
    fresh.stop();
  });

  bench("a notch keystroke while 20 neighbours preload", async () => {
    // Moving far along the deck makes main release and preload most of the neighbours again.
    const target = flips++ % 2 === 0 ? "c25" : "notch";
    deck.notch.hello(target);
    typeLine(deckEditor, `key ${keys++}`);
    deck.flushEditor("notch");
    await deck.main.settled();
  });
});
