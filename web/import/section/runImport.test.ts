import { strToU8 } from "fflate";
import { describe, expect, it } from "vitest";
import { importNotes, mediaJobLines } from "./importTexts";
import { runImport, type ChosenFile, type ImportRunDeps, type ImportRunState } from "./runImport";
import type { ImportPlanStats } from "../plan/planImport";

const fileOf = (name: string, text: string, size = text.length): ChosenFile => ({
  name,
  size,
  read: async () => strToU8(text),
});

async function run(
  files: ChosenFile[],
  config: Awaited<ReturnType<ImportRunDeps["mediaConfig"]>> = null,
) {
  const states: ImportRunState[] = [];
  const written: string[] = [];
  let mediaStarted = false;
  await runImport(
    files,
    {
      mediaConfig: async () => config,
      importPages: async (plan, progress) => {
        for (let index = 0; index < plan.pages; index += 1) {
          written.push((await plan.build(index)).title);
          progress(index + 1, plan.pages);
        }
        return plan.rootId;
      },
      startMedia: () => {
        mediaStarted = true;
        return null;
      },
      drawPause: async () => {},
      now: () => new Date(2025, 2, 5),
      log: () => {},
    },
    (state) => states.push(state),
  );
  return { states, written, mediaStarted };
}

describe("runImport", () => {
  it("reads, imports with progress and reports the result", async () => {
    const { states, written } = await run([fileOf("a.md", "# A"), fileOf("b.md", "# B")]);
    expect(
      states.map((state) =>
        state.type === "importing" ? `importing ${state.done}/${state.total}` : state.type,
      ),
    ).toEqual([
      "reading",
      "importing 0/3",
      "importing 1/3",
      "importing 2/3",
      "importing 3/3",
      "done",
    ]);
    expect(written).toEqual(["Import 2025-03-05", "A", "B"]);
  });

  it.each([
    [
      "a 250 MB file, unread",
      [{ name: "big.zip", size: 250 * 1048576, read: () => Promise.reject(new Error("read")) }],
      "This file is too large. The limit is 200 MB.",
    ],
    [
      "a .txt among Markdown files",
      [fileOf("a.md", "# A"), fileOf("b.txt", "x")],
      "This file type is not supported. Pick a ZIP, Markdown or HTML file.",
    ],
    [
      "a damaged ZIP",
      [fileOf("a.zip", "PK\u0003\u0004broken")],
      "The ZIP file is damaged. Export from Notion again and pick the new file.",
    ],
  ])("refuses %s and writes nothing", async (_label, files, message) => {
    const { states, written } = await run(files);
    expect(states[states.length - 1]).toEqual({ type: "error", message });
    expect(written).toEqual([]);
  });

  it("starts no media job on a server without uploads and says why", async () => {
    const { states, mediaStarted } = await run([
      fileOf("a.md", "# A\n\n![](https://x.example/a.png)"),
    ]);
    const done = states[states.length - 1];
    expect(mediaStarted).toBe(false);
    expect(done?.type === "done" && importNotes(done.stats)[0]).toBe(
      "Media uploads are off on this server: images and files were not imported, and image links stay links.",
    );
  });
});

it("lists five skipped files, then counts the rest", () => {
  const skipped = Array.from({ length: 8 }, (_, index) => ({
    name: `f${index}.pdf`,
    reason: "empty" as const,
  }));
  const stats = {
    media: true,
    images: 0,
    files: 0,
    imageLinks: 0,
    skipped,
  } as unknown as ImportPlanStats;
  const notes = importNotes(stats);
  expect(notes).toHaveLength(6);
  expect(notes[0]).toBe("f0.pdf was not imported: the file is empty.");
  expect(notes[5]).toBe("3 more files were not imported.");
});

it.each([
  [
    "uploading, some waiting for the network",
    { total: 9, done: 3, failed: 1, waiting: 2, remoteFailed: 0, fraction: 0.4, finished: false },
    "Uploading images and files: 4 of 9…",
    [
      "The pages are ready. Images appear as they finish.",
      "1 file was not uploaded. Open the page to retry.",
      "Waiting for the network. Uploads go on when you are online.",
    ],
  ],
  [
    "finished with a failed image link",
    { total: 3, done: 2, failed: 1, waiting: 0, remoteFailed: 1, fraction: 1, finished: true },
    "2 images and files added.",
    ["1 image link could not be fetched and stayed a link."],
  ],
])("media job status: %s", (_label, snapshot, headline, notes) => {
  const lines = mediaJobLines({ cancelled: 0, notQueued: [], ...snapshot });
  expect(lines.headline).toBe(headline);
  expect(lines.notes).toEqual(notes);
});
