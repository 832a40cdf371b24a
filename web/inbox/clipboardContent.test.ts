// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  firstUriListEntry,
  pastedImageName,
  readClipboard,
  sharedContentFromClipboard,
} from "./clipboardContent";
import { resumePageId, resumeTitle } from "./quickNoteResume";

describe("sharedContentFromClipboard", () => {
  const png = new Blob(["png"], { type: "image/png" });
  const pdf = new Blob(["pdf"]);
  it.each([
    [
      "a link copied with itself as text",
      { url: " https://a.example/x ", text: "https://a.example/x" },
      { url: "https://a.example/x" },
    ],
    ["a link and other text", { url: "https://a.example", text: "see this" }, { text: "see this" }],
    ["spaces only", { text: "  \n " }, null],
    ["nothing", {}, null],
    [
      "a picture with text",
      { text: "caption", files: [{ blob: png, mime: "image/png" }] },
      { files: [{ uri: "", blob: png, mime: "image/png", name: "Pasted image.png", size: 3 }] },
    ],
    [
      "files, pictures first",
      {
        files: [
          { uri: "/a.pdf", blob: pdf, name: "a.pdf" },
          { uri: "/b.jpg", mime: "image/jpeg", name: "b.jpg", size: 9 },
        ],
      },
      {
        files: [
          { uri: "/b.jpg", mime: "image/jpeg", name: "b.jpg", size: 9 },
          { uri: "/a.pdf", blob: pdf, mime: null, name: "a.pdf", size: 3 },
        ],
      },
    ],
  ])("%s", (_name, content, expected) => {
    expect(sharedContentFromClipboard(content)).toEqual(expected);
  });

  it.each([
    ["image/png", "Pasted image.png"],
    ["image/jpeg", "Pasted image.jpg"],
    ["image/svg+xml", "Pasted image.svgxml"],
    ["image/x-icon", "Pasted image.icon"],
    ["image", "Pasted image.png"],
  ])("names a pasted %s", (mime, name) => {
    expect(pastedImageName(mime)).toBe(name);
  });

  it("takes the first address of a uri list", () => {
    expect(firstUriListEntry("# comment\r\n\r\n https://a.example \nhttps://b.example")).toBe(
      "https://a.example",
    );
    expect(firstUriListEntry("#only")).toBeNull();
  });
});

describe("readClipboard", () => {
  const item = (parts: Record<string, string>) => ({
    types: Object.keys(parts),
    getType: async (type: string) => new Blob([parts[type] ?? ""], { type }),
  });

  it("reads pictures as files, else text and the first link", async () => {
    const read = await readClipboard({
      read: async () =>
        [
          item({ "text/plain": "hello", "text/uri-list": "https://a.example\n" }),
          item({ "image/png": "x", "text/plain": "alt" }),
        ] as unknown as ClipboardItems,
    });
    expect(read).toMatchObject({
      ok: true,
      content: {
        text: "hello",
        url: "https://a.example",
        files: [{ mime: "image/png", name: "Pasted image.png", size: 1 }],
      },
    });
  });

  it.each([
    ["no clipboard", undefined, "unsupported"],
    [
      "a refused read",
      { read: () => Promise.reject(new DOMException("no", "NotAllowedError")) },
      "denied",
    ],
    [
      "another read failure",
      { read: () => Promise.reject(new Error("busy")), readText: async (): Promise<string> => "x" },
      "denied",
    ],
    ["a refused text read", { readText: () => Promise.reject(new Error("no")) }, "denied"],
  ])("%s", async (_name, clipboard, reason) => {
    expect(await readClipboard(clipboard as never)).toEqual({ ok: false, reason });
  });

  it("falls back to plain text", async () => {
    expect(await readClipboard({ readText: async (): Promise<string> => "t" })).toMatchObject({
      ok: true,
      content: { text: "t" },
    });
  });
});

describe("resumePageId", () => {
  const pages = [
    { id: "note", kind: null, deletedAt: null, title: "  My\n note " },
    { id: "blank", kind: null, deletedAt: null, title: "" },
    { id: "trashed", kind: null, deletedAt: "2026-01-01T00:00:00Z", title: "x" },
    { id: "inbox", kind: "inbox" as const, deletedAt: null, title: "Inbox" },
  ];
  it.each([
    [{ lastId: "note" }, "note", "My note"],
    [{ lastId: "blank" }, "blank", "Untitled"],
    [{ lastId: "trashed" }, null, null],
    [{ lastId: "inbox" }, null, null],
    [{ lastId: "gone" }, null, null],
    [{ lastId: null }, null, null],
    [{ lastId: "note", resume: false }, null, null],
    [{ lastId: "note", fresh: true }, null, null],
  ])("%o", (input, id, title) => {
    const full = { resume: true, fresh: false, pages, ...input };
    expect(resumePageId(full)).toBe(id);
    expect(resumeTitle(full)).toBe(title);
  });
});
