// @vitest-environment node
import { $createHeadingNode, $isHeadingNode, type HeadingTagType } from "@lexical/rich-text";
import { $createListItemNode, $createListNode } from "@lexical/list";
import { $createTextNode, $getRoot, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";
import { createPgwHeadlessEditor } from "../../editor/page-doc/headlessEditor";
import { $appendText, $block, $paragraph } from "../../editor/test-support/pageEdits";
import { $headings, $headingsAfter, type Heading } from "./headings";

function $retag(index: number, tag: HeadingTagType): void {
  const block = $block(index);
  // The framework sets the tag on the node it is called on, so it is called on the writable one.
  if ($isHeadingNode(block)) block.getWritable().setTag(tag);
}

const heading = (tag: HeadingTagType, text: string) =>
  $createHeadingNode(tag).append($createTextNode(text));

const EDITS: [string, () => void][] = [
  ["typing in a paragraph", () => $appendText($block(1), "x")],
  ["typing in a heading", () => $appendText($block(0), " more")],
  [
    "typing in two blocks at once",
    () => ($appendText($block(1), "y"), $appendText($block(2), "z")),
  ],
  ["a heading's level changes", () => $retag(2, "h3")],
  ["a heading leaves the listed levels", () => $retag(2, "h4")],
  ["a heading comes back into them", () => $retag(2, "h2")],
  ["a paragraph becomes a heading", () => $block(1)?.replace(heading("h1", "New"), true)],
  ["a heading is inserted in the middle", () => $block(1)?.insertAfter(heading("h2", "Mid"))],
  ["a heading moves", () => $block(4)?.insertAfter($block(0) as LexicalNode)],
  ["a heading is removed", () => $block(0)?.remove()],
  ["an item deep in a list changes", () => $appendText($block(3), "!")],
  [
    "the page is replaced",
    () => $getRoot().clear().append(heading("h1", "Fresh"), $paragraph("p")),
  ],
];

describe("the table of contents after an edit", () => {
  it("reads the headings the full walk reads, edit after edit", () => {
    const editor = createPgwHeadlessEditor();
    editor.update(
      () =>
        $getRoot().append(
          heading("h1", "Title"),
          $paragraph("Intro"),
          heading("h2", "Part"),
          $createListNode("bullet").append($createListItemNode().append($createTextNode("item"))),
          $paragraph("End"),
        ),
      { discrete: true },
    );
    let kept: readonly Heading[] = editor.getEditorState().read($headings);
    editor.registerUpdateListener((update) => {
      kept = update.editorState.read(() => $headingsAfter(kept, update));
    });
    const check = (name: string) =>
      expect({ name, kept }).toEqual({ name, kept: editor.getEditorState().read($headings) });
    for (const [name, edit] of EDITS) {
      const before = editor.getEditorState();
      editor.update(edit, { discrete: true });
      check(name);
      if (name !== "typing in a heading") continue;
      // Setting the earlier state whole marks only the page itself dirty.
      editor.setEditorState(before);
      editor.read(() => {});
      check("the state before it set whole");
      editor.update(edit, { discrete: true });
    }
  });
});
