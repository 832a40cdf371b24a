import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import type { ImportBlock } from "../../editor/import/importBlocks";
import { writeNewPageDoc } from "../../editor/page-doc/newPageDoc";
import type { ArchiveMedia } from "../reading/readZip";
import { $createBlocks } from "./createBlocks";
import { MediaPlanner, joinPath, remoteUrl } from "./mediaPlanner";
import { buildRemoteImageChange } from "./remoteImageChange";

const LIMITS = { maxBytes: 1000, limits: { image: 1000, video: 1000, audio: 1000, file: 1000 } };

function files(entries: Record<string, number>): Map<string, ArchiveMedia> {
  return new Map(
    Object.entries(entries).map(([path, size]) => [
      path,
      { path, size, extract: () => new Uint8Array(size) },
    ]),
  );
}

function planner(entries: Record<string, number>, media = true): MediaPlanner {
  let next = 0;
  return new MediaPlanner(files(entries), media ? LIMITS : null, () => `id-${++next}`);
}

const image = (src: string): ImportBlock => ({ type: "media", src, caption: "" });
const text = (value: string): ImportBlock => ({ type: "paragraph", text: { md: value } });

function markdownOf(blocks: ImportBlock[]): string {
  const doc = new Y.Doc();
  return writeNewPageDoc(doc, () => $createBlocks(blocks)).markdown;
}

describe("MediaPlanner", () => {
  it.each([
    [11, ["gallery-node:9", "gallery-node:2"]],
    [10, ["gallery-node:9", "media-node"]],
  ])("cuts a gallery of %i uploaded images into groups of nine", (count, shape) => {
    const names = Array.from({ length: count }, (_, index) => `p/${index}.png`);
    const media = planner(Object.fromEntries(names.map((name) => [name, 10])));
    const blocks = media.resolveBlocks(
      [{ type: "gallery", items: names.map((name) => ({ src: name.slice(2), caption: "" })) }],
      "page",
      "p",
    );
    expect(
      blocks.map((block) =>
        block.type === "gallery-node" ? `gallery-node:${block.images.length}` : block.type,
      ),
    ).toEqual(shape);
    expect(media.placedUploads()).toHaveLength(count);
  });

  it("keeps media inside callouts and lists as text, and skips an empty file once", () => {
    const media = planner({ "a.png": 10, "empty.pdf": 0 });
    const file: ImportBlock = { type: "media", src: "empty.pdf", caption: "", label: "empty.pdf" };
    const blocks = media.resolveBlocks(
      [
        { type: "callout", emoji: "💡", children: [image("a.png")] },
        {
          type: "list",
          kind: "bullet",
          items: [{ text: { md: "x" }, children: [image("a.png")] }],
        },
        file,
        file,
      ],
      "page",
      "",
    );
    expect(JSON.stringify(blocks)).not.toContain("media-node");
    expect(media.placedUploads()).toEqual([]);
    expect([...media.skipped.values()]).toEqual([{ name: "empty.pdf", reason: "empty" }]);
    expect(media.notImported()).toEqual({ images: 1, files: 0 });
  });

  it("with uploads off keeps web images as links and counts local ones as not imported", () => {
    const media = planner({ "a.png": 10 }, false);
    const blocks = media.resolveBlocks(
      [image("https://x.example/i.png"), image("a.png")],
      "page",
      "",
    );
    expect(blocks).toEqual([
      {
        type: "paragraph",
        text: {
          runs: [{ text: "https://x.example/i.png", format: 0, href: "https://x.example/i.png" }],
        },
      },
    ]);
    expect([...media.imageLinks]).toEqual(["https://x.example/i.png"]);
    expect(media.remote.size).toBe(0);
    expect(media.notImported()).toEqual({ images: 1, files: 0 });
  });

  it("plans one fetch per web address, for blocks, covers and icons", () => {
    const media = planner({});
    media.resolveBlocks([image("//x.example/i.png"), image("https://x.example/i.png")], "p1", "");
    media.cover("/images/page-cover/a.jpg", 30, "p1", "");
    expect(
      [...media.remote.values()].map((item) => [
        item.url,
        item.targets.map((target) => target.type),
      ]),
    ).toEqual([
      ["https://x.example/i.png", ["block", "block"]],
      ["https://www.notion.so/images/page-cover/a.jpg", ["cover"]],
    ]);
  });

  it("limits kinds, SVGs and blocked types", () => {
    const media = planner({ "big.mp4": 5000, "a.svg": 900, "page.html": 5, "run.sh": 5 });
    media.resolveBlocks(
      ["big.mp4", "page.html"].map((src) => ({
        type: "media" as const,
        src,
        caption: "",
        label: src,
      })),
      "p",
      "",
    );
    expect([...media.skipped.values()]).toEqual([
      { name: "big.mp4", reason: "too-large", limit: 1000 },
      { name: "page.html", reason: "blocked" },
    ]);
  });

  it("keeps references to media the server holds when asked", () => {
    const media = planner({});
    media.keepMediaRefs = true;
    const id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const [block] = media.resolveBlocks(
      [{ type: "media", src: `media:file/${id}`, caption: "c" }],
      "p",
      "",
    );
    expect(block).toMatchObject({ type: "media-node", kind: "file", fields: { mediaId: id } });
  });
});

it.each([
  ["a", "../../b", "b"],
  ["a/b", "./c/../d", "a/b/d"],
  ["", "x//y", "x/y"],
])("joinPath(%s, %s) never climbs above the top", (folder, path, joined) => {
  expect(joinPath(folder, path)).toBe(joined);
  expect(remoteUrl(path)).toBeNull();
});

describe("$createBlocks", () => {
  it("shows a table as a list: the first cell, then 'Header: cell' children", () => {
    const cell = (value: string) => ({ md: value });
    const markdown = markdownOf([
      {
        type: "table",
        header: true,
        asList: true,
        rows: [
          [cell("Name"), cell("Due")],
          [cell("Pay"), cell("Friday")],
        ],
      },
    ]);
    // The bold label keeps its trailing space, which Markdown can only write as a reference.
    expect(markdown).toBe("- Pay\n    - **Due:&#32;**Friday");
  });

  it("groups a check item's nested lists by kind, in order", () => {
    const markdown = markdownOf([
      {
        type: "list",
        kind: "check",
        items: [
          {
            text: { md: "Task" },
            checked: true,
            children: [
              { type: "list", kind: "number", items: [{ text: { md: "one" }, children: [] }] },
              { type: "list", kind: "bullet", items: [{ text: { md: "dot" }, children: [] }] },
            ],
          },
        ],
      },
    ]);
    expect(markdown).toBe("- [x] Task\n    1. one\n    - dot");
  });

  it("flattens a callout's blocks into prefixed paragraphs", () => {
    const markdown = markdownOf([
      {
        type: "callout",
        emoji: "⭐",
        children: [
          text("Note"),
          { type: "list", kind: "number", items: [{ text: { md: "a" }, children: [] }] },
        ],
      },
    ]);
    expect(markdown).toBe("> ⭐ Note\n> 1\\. a");
  });
});

describe("buildRemoteImageChange", () => {
  it("replaces the link paragraph of a fetched image on a real document", async () => {
    const doc = new Y.Doc();
    writeNewPageDoc(doc, () =>
      $createBlocks([
        {
          type: "paragraph",
          text: { runs: [{ text: "Sky", format: 0, href: "https://x.example/s.png" }] },
        },
        {
          type: "paragraph",
          text: { runs: [{ text: "other", format: 0, href: "https://x.example/o.png" }] },
        },
      ]),
    );
    const mediaId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const state = Y.encodeStateAsUpdate(doc);
    const change = await buildRemoteImageChange(state, [
      { url: "https://x.example/s.png", mediaId, caption: "Sky" },
    ]);
    expect(change?.markdown).toContain(`media:image/${mediaId}`);
    expect(change?.markdown).toContain("[other](https://x.example/o.png)");
    Y.applyUpdate(doc, change?.update ?? new Uint8Array());
    const again = await buildRemoteImageChange(Y.encodeStateAsUpdate(doc), [
      { url: "https://x.example/s.png", mediaId, caption: "Sky" },
    ]);
    expect(again).toBeNull();
    expect(await buildRemoteImageChange(state, [])).toBeNull();
  });
});
