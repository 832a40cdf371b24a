// @vitest-environment node
import { $createHorizontalRuleNode } from "@lexical/extension";
import { $createLinkNode } from "@lexical/link";
import { $createHeadingNode } from "@lexical/rich-text";
import {
  $createLineBreakNode,
  $createParagraphNode,
  $createTextNode,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { writeNewPageDoc } from "../editor/page-doc/newPageDoc";
import { $createGalleryNode } from "../editor/nodes/GalleryNode";
import { $createMediaNode } from "../editor/nodes/MediaNode";
import { pageDocMediaIds, pageDocText } from "./pageText";

const IMAGE = "11111111-1111-4111-8111-111111111111";
const POSTER = "22222222-2222-4222-8222-222222222222";
const SHOT = "33333333-3333-4333-8333-333333333333";

function page(build: () => LexicalNode[]): { doc: Y.Doc; editorText: string } {
  const doc = new Y.Doc();
  return { doc, editorText: writeNewPageDoc(doc, build).plainText };
}

const text = (value: string) => $createTextNode(value);
const paragraph = (...nodes: LexicalNode[]) => $createParagraphNode().append(...nodes);

describe("pageDocText", () => {
  it.each<[string, () => LexicalNode[], string]>([
    [
      "a link stays inside its paragraph",
      () => [
        paragraph(text("see "), $createLinkNode("https://a.b").append(text("here")), text(" now")),
      ],
      "see here now",
    ],
    [
      "blocks stand apart by blank lines, a line break is one newline",
      () => [
        $createHeadingNode("h1").append(text("Title")),
        paragraph(text("one"), $createLineBreakNode(), text("two")),
      ],
      "Title\n\none\ntwo",
    ],
    [
      "a rule is one newline",
      () => [paragraph(text("a")), $createHorizontalRuleNode(), paragraph(text("b"))],
      "a\n\n\nb",
    ],
    [
      "media and galleries give their captions and names",
      () => [
        $createMediaNode("image", { mediaId: IMAGE, caption: "Beach", name: "beach.png" }),
        $createGalleryNode([{ mediaId: SHOT, caption: "Dunes" }]),
        $createMediaNode("file", { mediaId: IMAGE }),
        paragraph(text("end")),
      ],
      "Beach beach.png\n\nDunes\n\nend",
    ],
  ])("%s, as the editor derives it", (_, build, expected) => {
    const { doc, editorText } = page(build);
    expect(pageDocText(doc)).toBe(expected);
    expect(editorText).toBe(expected);
  });

  it("cuts a media caption to 2000 characters", () => {
    const { doc } = page(() => [
      $createMediaNode("image", { mediaId: IMAGE, caption: "c".repeat(2500) }),
    ]);
    expect(pageDocText(doc)).toHaveLength(2000);
  });
});

describe("pageDocMediaIds", () => {
  it("collects media, posters and gallery images with well-formed ids only", () => {
    const { doc } = page(() => [
      $createMediaNode("video", { mediaId: IMAGE, poster: POSTER }),
      $createGalleryNode([{ mediaId: SHOT }]),
      $createMediaNode("image", { mediaId: "not-an-id" }),
    ]);
    expect([...pageDocMediaIds(doc)].sort()).toEqual([IMAGE, POSTER, SHOT]);
  });
});
