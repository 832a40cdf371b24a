import { describe, expect, it } from "vitest";
import { findUrls } from "./captureLinks";
import {
  planInboxCapture,
  planSharedCapture,
  sharedFileKind,
  skippedFilesMessage,
  titleFromLine,
} from "./capturePlan";
import type { SharedContent } from "./sharedContent";

const MB = 1_048_576;
const limits = { image: 10 * MB, video: 100 * MB, audio: 50 * MB, file: 50 * MB };
const ids = () => {
  let n = 0;
  return () => `m${++n}`;
};
const plan = (content: SharedContent, withLimits: typeof limits | null = limits) =>
  planSharedCapture(content, { limits: withLimits, newId: ids() });

describe("findUrls", () => {
  it.each([
    ["see https://x.com/a).", [["https://x.com/a", 4, 19]]],
    ["(https://en.wikipedia.org/wiki/A_(b))", [["https://en.wikipedia.org/wiki/A_(b)", 1, 36]]],
    [
      "two: HTTP://A.example/x, https://b.example",
      [
        ["http://a.example/x", 5, 23],
        ["https://b.example/", 25, 42],
      ],
    ],
    ["bad https://user:pw@x.com and ftp://x.com", []],
    ["no links here", []],
  ])("%s", (text, expected) => {
    expect(findUrls(text).map((f) => [f.url, f.start, f.end])).toEqual(expected);
  });
});

describe("titleFromLine", () => {
  it("collapses spaces and cuts long lines at a word", () => {
    expect(titleFromLine("  a \t b  ")).toBe("a b");
    const long = `${"word ".repeat(30)}end`;
    const title = titleFromLine(long);
    expect(title.endsWith("word…")).toBe(true);
    expect(title.length).toBeLessThanOrEqual(121);
    expect(titleFromLine("x".repeat(130))).toBe(`${"x".repeat(120)}…`);
  });
});

describe("planSharedCapture", () => {
  it("a short line with a link: the line is title and lead, the link its own block", () => {
    const content = { text: "Read this later https://example.com/post" };
    expect(plan(content)).toMatchObject({
      title: "Read this later",
      lead: "Read this later",
      blocks: [{ type: "link", url: "https://example.com/post" }],
    });
    expect(planInboxCapture(content, { limits, newId: ids() })?.blocks).toEqual([
      { type: "paragraph", text: "Read this later" },
      { type: "link", url: "https://example.com/post" },
    ]);
  });

  it("a link alone is titled by its host", () => {
    expect(
      plan({ url: "https://www.example.com/a", text: "https://www.example.com/a" }),
    ).toMatchObject({
      title: "example.com",
      lead: null,
      blocks: [{ type: "link", url: "https://www.example.com/a" }],
    });
  });

  it("a link closing the sentence keeps the punctuation in the text", () => {
    const result = plan({ text: "Notes (https://x.com/a_(b)) and more" });
    expect(result?.blocks.at(-1)).toEqual({ type: "link", url: "https://x.com/a_(b)" });
    expect(result?.lead).toBe("Notes ( ) and more");
  });

  it("three lines: the first short line is title and lead, the rest paragraphs", () => {
    const content = { text: "Groceries\r\nmilk\n\n  eggs  " };
    expect(plan(content)).toMatchObject({
      title: "Groceries",
      lead: "Groceries",
      blocks: [
        { type: "paragraph", text: "milk" },
        { type: "paragraph", text: "eggs" },
      ],
    });
    expect(planInboxCapture(content, { limits, newId: ids() })?.blocks).toHaveLength(3);
  });

  it("a 130-character line is one paragraph without title", () => {
    const text = "y".repeat(130);
    expect(plan({ text })).toMatchObject({
      title: "",
      lead: null,
      blocks: [{ type: "paragraph", text }],
    });
  });

  it("a given title leads an inbox item without a link", () => {
    expect(
      planInboxCapture({ title: "Idea", text: "one\ntwo" }, { limits, newId: ids() })?.blocks,
    ).toEqual([
      { type: "paragraph", text: "Idea" },
      { type: "paragraph", text: "one" },
      { type: "paragraph", text: "two" },
    ]);
  });

  it("files become uploads and media blocks, or are counted out", () => {
    const video = { uri: "/tmp/clip.mp4", size: 500 * MB };
    const photo = { uri: "", blob: new Blob(["x"]), mime: "image/png", size: 1 };
    const svg = { uri: "/tmp/a%20b.svg", size: 2 * MB };
    const result = plan({ files: [video, photo, svg, { uri: "" }] });
    expect(result?.blocks).toEqual([
      {
        type: "media",
        kind: "image",
        mediaId: "m1",
        name: "Image.png",
        mime: "image/png",
        size: 1,
      },
    ]);
    expect(result?.uploads).toHaveLength(1);
    expect(result?.tooLarge).toEqual([
      { name: "clip.mp4", limit: 100 * MB },
      { name: "a b.svg", limit: MB },
    ]);
    expect(
      skippedFilesMessage({ skipped: 1, tooLarge: [{ name: "clip.mp4", limit: 100 * MB }] }),
    ).toBe("clip.mp4 is too large. Files up to 100 MB.");
  });

  it("files with uploads off are skipped, and the plan still says so", () => {
    const result = plan({ files: [{ uri: "/a.png" }, { uri: "/b.pdf" }] }, null);
    expect(result).toMatchObject({ blocks: [], uploads: [], skipped: 2 });
    expect(skippedFilesMessage(result!)).toBe(
      "2 files were not added. Media uploads are not set up on this server.",
    );
  });

  it("nothing to capture gives null", () => {
    expect(plan({ text: "   \n " })).toBeNull();
    expect(plan({ url: "javascript:alert(1)" })).toBeNull();
  });
});

describe("sharedFileKind", () => {
  it.each([
    [{ uri: "", mime: "audio/x-m4a" }, "audio", "audio/x-m4a"],
    [{ uri: "/a/photo.JPG", mime: "application/octet-stream" }, "image", "image/jpeg"],
    [{ uri: "", name: "report.pdf", mime: " Application/PDF " }, "file", "application/pdf"],
  ])("%o", (file, kind, mime) => {
    expect(sharedFileKind(file)).toEqual({ kind, mime });
  });

  it("names a nameless recording by its type", () => {
    expect(
      plan({ files: [{ uri: "", blob: new Blob(["a"]), mime: "audio/x-m4a" }] })?.blocks[0],
    ).toMatchObject({
      kind: "audio",
      name: "Audio.m4a",
    });
  });
});

describe("skippedFilesMessage", () => {
  it.each([
    [{ skipped: 0, tooLarge: [] }, null],
    [
      { skipped: 1, tooLarge: [] },
      "One file was not added. Media uploads are not set up on this server.",
    ],
    [
      { skipped: 2, tooLarge: [{ name: "a.png", limit: 10 * MB }] },
      "a.png is too large. Files up to 10 MB. One other file was not added.",
    ],
    [
      {
        skipped: 5,
        tooLarge: [
          { name: "a", limit: 10 * MB },
          { name: "b", limit: 2 * MB },
        ],
      },
      "2 files are too large. Files up to 2 MB. 3 other files were not added.",
    ],
  ])("%o", (result, expected) => {
    expect(skippedFilesMessage(result)).toBe(expected);
  });
});
