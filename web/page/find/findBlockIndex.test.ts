// @vitest-environment node
import { $createListItemNode, $createListNode } from "@lexical/list";
import {
  $createLineBreakNode,
  $createTextNode,
  $getRoot,
  $isTextNode,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { createPgwHeadlessEditor } from "../../editor/page-doc/headlessEditor";
import { $appendText, $block, $element, $paragraph } from "../../editor/test-support/pageEdits";
import { $findBlocks, createFindBlockIndex } from "./findBlocks";

const list = (...items: string[]) =>
  $createListNode("bullet").append(
    ...items.map((item) => $createListItemNode().append($createTextNode(item))),
  );

const EDITS: [string, () => void][] = [
  // An update that changes no node hands the next one the same map of dirty elements.
  ["the caret moves alone", () => $element(2)?.selectStart()],
  ["typing where it went", () => $appendText($block(2), "!")],
  ["typing in a paragraph", () => $appendText($block(0), "x")],
  ["typing in a list item", () => $appendText($block(1), "y")],
  [
    "a line break inside a block",
    () => $element(2)?.getLastDescendant()?.insertAfter($createLineBreakNode()),
  ],
  [
    "a new item in a list",
    () =>
      $element(1)
        ?.getLastChild()
        ?.insertAfter($createListItemNode().append($createTextNode("new"))),
  ],
  [
    "a text split into marks",
    () => {
      const text = $element(0)?.getLastDescendant();
      if ($isTextNode(text)) text.splitText(2)[1]?.toggleFormat("bold");
    },
  ],
  ["a block inserted", () => $block(0)?.insertAfter($paragraph("between"))],
  ["a block moved", () => $block(3)?.insertAfter($block(1) as LexicalNode)],
  ["a block removed", () => $block(0)?.remove()],
];

describe("find's blocks kept across edits", () => {
  it("read as the full walk does after each edit", () => {
    const editor = createPgwHeadlessEditor();
    editor.update(
      () =>
        $getRoot().append(
          $paragraph("first"),
          list("one", "two"),
          $paragraph("third"),
          $paragraph("end"),
        ),
      { discrete: true },
    );
    const index = createFindBlockIndex();
    editor.registerUpdateListener((update) => index.note(update));
    const check = (name: string) =>
      expect({ name, blocks: editor.read(() => index.$blocks()) }).toEqual({
        name,
        blocks: editor.read($findBlocks),
      });
    check("at first");
    for (const [name, edit] of EDITS) {
      editor.update(edit, { discrete: true });
      check(name);
    }
    // Edits between two readings all count.
    editor.update(() => $appendText($block(0), "a"), { discrete: true });
    editor.update(() => $appendText($block(2), "b"), { discrete: true });
    check("two edits between readings");
  });
});
