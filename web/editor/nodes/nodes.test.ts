// @vitest-environment node
import { $createParagraphNode, $createTextNode, $getRoot, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";
import { edit, loadJSON, outline, read, rootJSON } from "../test-support/editorHarness";
import { $createCalloutNode, $isCalloutNode } from "./CalloutNode";
import { $createGalleryNode } from "./GalleryNode";
import { $createMediaNode, $isMediaNode } from "./MediaNode";
import { $createMentionNode } from "./MentionNode";
import { $buildToggle, $isToggleNode, type ToggleNode } from "./ToggleNode";

const el = (type: string, children: unknown[] = [], extra: Record<string, unknown> = {}) => ({
  type,
  version: 1,
  children,
  direction: null,
  format: "",
  indent: 0,
  ...extra,
});
const text = (value: string) => ({
  type: "text",
  version: 1,
  text: value,
  detail: 0,
  format: 0,
  mode: "normal",
  style: "",
});
const p = (value = "") =>
  el("paragraph", value ? [text(value)] : [], { textFormat: 0, textStyle: "" });

/** Saves one node's JSON through a load and a save and returns what was saved. */
function roundTrip(node: unknown): Record<string, unknown> {
  return rootJSON(loadJSON([node]))[0] as unknown as Record<string, unknown>;
}

describe("saved forms", () => {
  it.each([
    [
      "a toggle with a text `open` reads as open and saves without it",
      el("pgw-toggle", [el("pgw-toggle-title"), el("pgw-toggle-content", [p()])], { open: "no" }),
      { open: undefined },
    ],
    [
      "a closed toggle keeps `open` false",
      el("pgw-toggle", [el("pgw-toggle-title"), el("pgw-toggle-content", [p()])], { open: false }),
      { open: false },
    ],
    [
      "a callout with an empty emoji saves without it",
      el("pgw-callout", [p()], { emoji: "" }),
      { emoji: undefined },
    ],
    [
      "a callout keeps a warning emoji with its variation selector",
      el("pgw-callout", [p()], { emoji: "\u26A0\uFE0F" }),
      { emoji: "\u26A0\uFE0F" },
    ],
    [
      "a callout emoji from a hostile peer is cut to 16 code points",
      el("pgw-callout", [p()], { emoji: "\u{1F525}".repeat(100_000) }),
      { emoji: "\u{1F525}".repeat(16) },
    ],
    [
      "a media width of -3 reads as 0 and is left out",
      { type: "pgw-image", version: 1, mediaId: "m", width: -3 },
      { width: undefined, mediaId: "m" },
    ],
    [
      "a saved media width of 250 reads as it stands",
      { type: "pgw-image", version: 1, width: 250 },
      { width: 250 },
    ],
    [
      "a media caption of the wrong type reads as empty",
      { type: "pgw-video", version: 1, caption: { evil: 1 } },
      { caption: undefined },
    ],
    [
      "a gallery keeps nine images, drops entries without mediaId and empty captions",
      {
        type: "pgw-gallery",
        version: 1,
        images: [
          { caption: "x" },
          ...Array.from({ length: 12 }, (_, i) => ({
            mediaId: `m${i}`,
            caption: i === 0 ? "" : "c",
          })),
        ],
      },
      {
        images: [
          { mediaId: "m0" },
          ...Array.from({ length: 8 }, (_, i) => ({ mediaId: `m${i + 1}`, caption: "c" })),
        ],
      },
    ],
    [
      "a link preview with a bad view reads as the default view",
      { type: "pgw-link-preview", version: 1, url: "https://a.example/", view: "giant" },
      { url: "https://a.example/", view: undefined },
    ],
    [
      "a mention whose userId is not a text reads as no user",
      el("paragraph", [{ ...text("@Ada"), type: "pgw-mention", mode: "token", userId: 42 }]),
      { children: [expect.not.objectContaining({ userId: expect.anything() })] },
    ],
    [
      "a link preview whose url is not a text reads as empty",
      { type: "pgw-link-preview", version: 1, url: ["https://a.example/"] },
      { url: undefined },
    ],
    [
      "unknown keys under $ are kept and written back",
      el("pgw-callout", [p()], { $: { futureKey: { deep: [1, 2] } } }),
      { $: { futureKey: { deep: [1, 2] } } },
    ],
  ])("%s", (_name, saved, expected) => {
    const result = roundTrip(saved);
    for (const [key, value] of Object.entries(expected)) expect(result[key]).toEqual(value);
  });

  it("writes flat states at the top level and never under $", () => {
    const editor = edit(() => {
      $getRoot().append(
        $createMediaNode("file", { mediaId: "id", name: "a.pdf", width: 5, size: 10 }),
        $createParagraphNode().append($createMentionNode("u1", "  Ada   Lovelace ")),
        $createGalleryNode(),
      );
    });
    const [media, paragraph, gallery] = rootJSON(editor) as unknown as Record<string, unknown>[];
    expect(media).toMatchObject({
      type: "pgw-file",
      mediaId: "id",
      name: "a.pdf",
      width: 10,
      size: 10,
    });
    expect(media).not.toHaveProperty("$");
    const mention = (paragraph as { children: Record<string, unknown>[] }).children[0];
    expect(mention).toMatchObject({
      type: "pgw-mention",
      text: "@Ada Lovelace",
      userId: "u1",
      mode: "token",
    });
    // An empty gallery still writes its list.
    expect(gallery).toMatchObject({ type: "pgw-gallery", images: [] });
  });

  it.each([
    ["clamps 250 to 100", 250, 100],
    ["clamps 5 to 10", 5, 10],
    ["turns -3 into natural width", -3, 0],
  ])("media width set through setFields %s", (_name, width, stored) => {
    const editor = edit(() => {
      $getRoot().append($createMediaNode("image", { width }));
    });
    expect(
      read(editor, () =>
        ($getRoot().getFirstChild() as LexicalNode & { getWidth(): number }).getWidth(),
      ),
    ).toBe(stored);
  });

  it("names a mention of blank spaces @someone", () => {
    const editor = edit(() => {
      $getRoot().append($createParagraphNode().append($createMentionNode("u", "   ")));
    });
    expect(read(editor, () => $getRoot().getTextContent())).toBe("@someone");
  });
});

describe("normalising rules", () => {
  it.each([
    [
      "body, paragraph, title settle into title, body with the paragraph appended",
      [
        el("pgw-toggle", [
          el("pgw-toggle-content", [p("in body")]),
          p("stray"),
          el("pgw-toggle-title", [text("T")]),
        ]),
      ],
      "pgw-toggle[pgw-toggle-title[text:T],pgw-toggle-content[paragraph[text:in body],paragraph[text:stray]]]",
    ],
    [
      "a title outside a toggle becomes a paragraph",
      [el("pgw-toggle-title", [text("loose")])],
      "paragraph[text:loose]",
    ],
    [
      "a body outside a toggle dissolves into its blocks",
      [el("pgw-toggle-content", [p("a"), p("b")])],
      "paragraph[text:a]|paragraph[text:b]",
    ],
    ["an empty callout gets an empty paragraph", [el("pgw-callout")], "pgw-callout[paragraph[]]"],
    [
      "an empty toggle gets a title and a body with one paragraph",
      [el("pgw-toggle")],
      "pgw-toggle[pgw-toggle-title[],pgw-toggle-content[paragraph[]]]",
    ],
  ])("%s", (_name, saved, expected) => {
    expect(rootJSON(loadJSON(saved)).map(outline).join("|")).toBe(expected);
  });

  it("refills a callout and a toggle body whose last block was deleted", () => {
    const editor = edit(() => {
      $getRoot().append(
        $createCalloutNode().append($createParagraphNode().append($createTextNode("x"))),
        $buildToggle([$createTextNode("t")], [$createParagraphNode().append($createTextNode("y"))]),
      );
    });
    edit(() => {
      const [callout, toggle] = $getRoot().getChildren();
      if ($isCalloutNode(callout)) callout.getFirstChildOrThrow().remove();
      if ($isToggleNode(toggle)) toggle.getContent()?.getFirstChildOrThrow().remove();
    }, editor);
    expect(rootJSON(editor).map(outline)).toEqual([
      "pgw-callout[paragraph[]]",
      "pgw-toggle[pgw-toggle-title[text:t],pgw-toggle-content[paragraph[]]]",
    ]);
  });
});

describe("toggle keys", () => {
  function $toggle(): ToggleNode {
    return $getRoot().getFirstChildOrThrow<ToggleNode>();
  }

  it.each([
    [
      "an open toggle takes the new line into its body",
      true,
      "pgw-toggle[pgw-toggle-title[text:T],pgw-toggle-content[paragraph[],paragraph[text:b]]]|paragraph[]",
    ],
    [
      "a closed toggle gets a paragraph after it",
      false,
      "pgw-toggle[pgw-toggle-title[text:T],pgw-toggle-content[paragraph[text:b]]]|paragraph[]|paragraph[]",
    ],
  ])("Enter at the end of the title: %s", (_name, open, expected) => {
    const editor = edit(() => {
      $getRoot().append(
        $buildToggle(
          [$createTextNode("T")],
          [$createParagraphNode().append($createTextNode("b"))],
          open,
        ),
        $createParagraphNode(),
      );
    });
    edit(() => {
      $toggle().getTitle()?.selectEnd().insertParagraph();
    }, editor);
    expect(rootJSON(editor).map(outline).join("|")).toBe(expected);
  });

  // The keyboard path needs a window; the framework hands Backspace at an element's start to collapseAtStart.
  it("Backspace at the start of the title unwraps the toggle", () => {
    const editor = edit(() => {
      $getRoot().append(
        $buildToggle([$createTextNode("T")], [$createParagraphNode().append($createTextNode("b"))]),
      );
    });
    edit(() => {
      const title = $toggle().getTitle();
      title?.collapseAtStart();
    }, editor);
    expect(rootJSON(editor).map(outline).join("|")).toBe("paragraph[text:T]|paragraph[text:b]");
  });

  it("keeps media nodes recognisable after a load", () => {
    const editor = loadJSON([{ type: "pgw-audio", version: 1, mediaId: "a" }]);
    expect(read(editor, () => $isMediaNode($getRoot().getFirstChild()))).toBe(true);
  });
});
