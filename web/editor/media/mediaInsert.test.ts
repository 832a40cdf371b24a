import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
} from "lexical";
import { describe, expect, it } from "vitest";
import { $isGalleryNode } from "../nodes/GalleryNode";
import { edit, read, rootJSON } from "../test-support/editorHarness";
import { $addGalleryImages, $insertMediaNodes } from "./mediaInsert";

const files = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    kind: "image" as const,
    fields: { mediaId: `00000000-0000-4000-8000-00000000000${i}`, name: `p${i}.png` },
  }));

const types = (editor: Parameters<typeof rootJSON>[0]) => rootJSON(editor).map((node) => node.type);

function caretBlockIndex(editor: Parameters<typeof rootJSON>[0]): number {
  return read(editor, () => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return -1;
    return selection.anchor.getNode().getTopLevelElementOrThrow().getIndexWithinParent();
  });
}

describe("where added media lands", () => {
  it("goes before an empty paragraph, in order, with the caret kept there", () => {
    let key = "";
    const editor = edit(() => {
      const empty = $createParagraphNode();
      $getRoot().append(empty);
      key = empty.getKey();
    });
    edit(() => $insertMediaNodes(key, files(3)), editor);
    expect(types(editor)).toEqual(["pgw-image", "pgw-image", "pgw-image", "paragraph"]);
    expect(rootJSON(editor).map((node) => (node as { name?: string }).name ?? "")).toEqual([
      "p0.png",
      "p1.png",
      "p2.png",
      "",
    ]);
    expect(caretBlockIndex(editor)).toBe(3);
  });

  it("goes after a written block and adds a paragraph that takes the caret", () => {
    let key = "";
    const editor = edit(() => {
      const text = $createParagraphNode().append($createTextNode("Hello"));
      $getRoot().append(text);
      key = text.getKey();
    });
    edit(() => $insertMediaNodes(key, files(1)), editor);
    expect(types(editor)).toEqual(["paragraph", "pgw-image", "paragraph"]);
    expect(caretBlockIndex(editor)).toBe(2);
  });

  it("keeps a gallery to nine images", () => {
    const editor = edit(() => {
      $getRoot().append($createParagraphNode());
    });
    const images = (n: number, from: number) =>
      Array.from({ length: n }, (_, i) => ({
        mediaId: `00000000-0000-4000-8000-0000000000${String(from + i).padStart(2, "0")}`,
        caption: "",
      }));
    edit(
      () => $addGalleryImages($getRoot().getFirstChildOrThrow().getKey(), images(6, 0), null),
      editor,
    );
    const galleryKey = read(editor, () => $getRoot().getFirstChildOrThrow().getKey());
    edit(() => $addGalleryImages(null, images(6, 10), galleryKey), editor);
    expect(
      read(editor, () => {
        const gallery = $getRoot().getFirstChild();
        return $isGalleryNode(gallery) ? gallery.getImages().length : 0;
      }),
    ).toBe(9);
  });
});
