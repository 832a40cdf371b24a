// @vitest-environment node
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isElementNode,
  $isTextNode,
  type LexicalEditor,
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
          const text = $getRoot().getChildAtIndex(index)?.getLastDescendant();
          if ($isTextNode(text)) text.setTextContent(`${text.getTextContent()}!`);
        }
      },
      () => {
        const text = $getRoot().getChildAtIndex(2)?.getFirstDescendant();
        if ($isTextNode(text)) text.splitText(1)[1]?.toggleFormat("italic");
      },
      () =>
        $getRoot()
          .getChildAtIndex(2)
          ?.insertAfter($createParagraphNode().append($createTextNode("between"))),
      () => $getRoot().getChildAtIndex(1)?.remove(),
      () => {
        const inner = $getRoot().getChildAtIndex(3)?.getLastDescendant();
        if ($isTextNode(inner)) inner.setTextContent("inside, again");
      },
    ];
    for (const edit of edits) {
      editor.update(edit, { discrete: true });
      expect(json(reopened(doc))).toEqual(json(editor));
    }
  });
});
