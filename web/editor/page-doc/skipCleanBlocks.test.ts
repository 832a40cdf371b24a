// @vitest-environment node
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isElementNode,
  $isTextNode,
  type LexicalEditor,
  type TextNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { $createCalloutNode } from "../nodes/CalloutNode";
import { attachSharedDoc } from "./attachSharedDoc";
import { createPgwHeadlessEditor } from "./headlessEditor";
import { writeNewPageDoc } from "./newPageDoc";

function reopened(doc: Y.Doc): LexicalEditor {
  const copy = new Y.Doc();
  Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
  const editor = createPgwHeadlessEditor();
  attachSharedDoc(editor, copy, "check");
  return editor;
}

const json = (editor: LexicalEditor) => editor.getEditorState().toJSON();

function $textIn(index: number, end: "first" | "last"): TextNode | null {
  const block = $getRoot().getChildAtIndex(index);
  if (!$isElementNode(block)) return null;
  const text = end === "first" ? block.getFirstDescendant() : block.getLastDescendant();
  return $isTextNode(text) ? text : null;
}

describe("writing an edit of a long page", () => {
  it("still writes changes deep inside untouched-looking blocks, moves and new formats", () => {
    const doc = new Y.Doc();
    writeNewPageDoc(doc, () => [
      ...["a", "b", "c", "d"].map((text) => $createParagraphNode().append($createTextNode(text))),
      $createCalloutNode().append($createParagraphNode().append($createTextNode("inside"))),
      $createParagraphNode().append($createTextNode("last")),
    ]);
    const editor = createPgwHeadlessEditor();
    attachSharedDoc(editor, doc, "edit");
    const edits: (() => void)[] = [
      () => {
        const callout = $getRoot().getChildAtIndex(4);
        const inner = $isElementNode(callout) ? callout.getFirstDescendant() : null;
        if ($isTextNode(inner)) inner.setTextContent("inside, edited");
      },
      () => {
        const block = $getRoot().getChildAtIndex(1);
        const text = $isElementNode(block) ? block.getFirstDescendant() : null;
        if ($isTextNode(text)) text.toggleFormat("bold");
      },
      () => {
        const root = $getRoot();
        const first = root.getFirstChild();
        if (first) root.append(first);
      },
      () => $getRoot().getLastDescendant()?.insertAfter($createTextNode(" and more")),
      // Blocks edited side by side in one update, the page's own list of blocks left alone.
      () => {
        for (const index of [0, 3, 5]) {
          const text = $textIn(index, "last");
          text?.setTextContent(`${text.getTextContent()}!`);
        }
      },
      () => $textIn(2, "first")?.splitText(1)[1]?.toggleFormat("italic"),
      () =>
        $getRoot()
          .getChildAtIndex(2)
          ?.insertAfter($createParagraphNode().append($createTextNode("between"))),
      () => $getRoot().getChildAtIndex(1)?.remove(),
      // A move between the first and last blocks: the page keeps its ends and its size.
      () => {
        const moved = $getRoot().getChildAtIndex(3);
        if (moved) $getRoot().getChildAtIndex(1)?.insertAfter(moved);
      },
      () => $textIn(3, "last")?.setTextContent("inside, again"),
      // Runs of new blocks in the middle and at the end of the page in one update.
      () => {
        const run = (name: string) =>
          [1, 2, 3].map((n) => $createParagraphNode().append($createTextNode(`${name} ${n}`)));
        const root = $getRoot();
        let previous = root.getChildAtIndex(1);
        for (const block of run("middle")) previous = previous?.insertAfter(block) ?? null;
        root.append(...run("end"));
      },
    ];
    for (const edit of edits) {
      editor.update(edit, { discrete: true });
      expect(json(reopened(doc))).toEqual(json(editor));
    }
  });
});
