// @vitest-environment node
import * as Y from "yjs";
import { bench, describe } from "vitest";
import { trashRows } from "../shell/trash/trashRows";
import { pagesMap } from "./document";
import { renamePage } from "./pageEdits";
import { seededRandom } from "./testWorkspace";
import { createWorkspaceView } from "./workspaceView";

const PAGE_COUNT = 10_000;

/** Nested pages with a share of them in the trash, as a long-used workspace has. */
function largeWorkspace(): Y.Doc {
  const random = seededRandom(11);
  const ws = new Y.Doc();
  ws.transact(() => {
    for (let i = 0; i < PAGE_COUNT; i++) {
      const parent = i > 10 && random() < 0.8 ? `p${Math.floor(random() * i)}` : null;
      pagesMap(ws).set(
        `p${i}`,
        new Y.Map<unknown>([
          ["parentId", parent],
          ["sortKey", `a${i}`],
          ["title", `Page ${i}`],
          ["createdAt", new Date(1_700_000_000_000 + i * 1000).toISOString()],
          ["deletedAt", random() < 0.05 ? new Date().toISOString() : null],
        ]),
      );
    }
  });
  return ws;
}

describe(`workspace lists of ${PAGE_COUNT} pages`, () => {
  const ws = largeWorkspace();
  const view = createWorkspaceView(ws);
  let n = 0;

  bench("one rename, then the lists the screens read", () => {
    renamePage(ws, "p42", `Renamed ${n++}`);
    view.read();
  });

  bench("reading the lists again without an update", () => {
    view.read();
  });

  bench("the Trash screen's rows", () => {
    trashRows(view.read().allPages);
  });
});
