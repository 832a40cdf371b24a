// @vitest-environment node
import {
  $getRoot,
  $isRangeSelection,
  $getSelection,
  COLLABORATION_TAG,
  KEY_BACKSPACE_COMMAND,
  type ElementNode,
  type TextNode,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { createPgwHeadlessEditor } from "../editor/page-doc/headlessEditor";
import { $getInboxMark, $itemStates } from "../workspace/inbox/inboxMarks";
import { registerInboxFocus } from "./inboxFocus";
import { $testBlock, type TestBlock } from "./testInbox";

const SNOOZE = "2026-01-06T09:00:00Z";

function cardEditor(blocks: TestBlock[]) {
  const editor = createPgwHeadlessEditor();
  editor.update(
    () =>
      $getRoot()
        .clear()
        .append(...blocks.map($testBlock)),
    { discrete: true },
  );
  const stop = registerInboxFocus(editor, "b");
  const outline = () =>
    editor.getEditorState().read(() =>
      $getRoot()
        .getChildren()
        .map((node: LexicalNode) => {
          const mark = $getInboxMark(node);
          const { snoozedUntil } = $itemStates(node);
          return `${node.getTextContent()}${mark ? `#${mark.id}` : ""}${snoozedUntil ? "!" : ""}`;
        }),
    );
  const edit = (fn: () => void, tag?: string) => editor.update(fn, { discrete: true, tag });
  const block = (i: number) => $getRoot().getChildAtIndex(i) as ElementNode;
  return { editor, stop, outline, edit, block };
}

const page: TestBlock[] = [
  { text: "other", mark: { id: "a" } },
  { text: "head", mark: { id: "b" }, snoozedUntil: SNOOZE },
  { text: "body" },
  { text: "next", mark: { id: "c" } },
];

describe("the single-item editor", () => {
  it("moves the mark to the next block when the head is deleted", () => {
    const { outline, edit, block } = cardEditor(page);
    edit(() => block(1).remove());
    expect(outline()).toEqual(["other#a", "body#b!", "next#c"]);
  });

  it("leaves a marked empty paragraph when every block of the item is deleted", () => {
    const { outline, edit, block } = cardEditor(page);
    edit(() => {
      block(2).remove();
      block(1).remove();
    });
    expect(outline()).toEqual(["other#a", "#b!", "next#c"]);
  });

  it("keeps the mark on the first half of a split head only", () => {
    const { outline, edit, block } = cardEditor(page);
    edit(() => {
      const text = block(1).getFirstDescendant() as TextNode | null;
      text?.select(2, 2);
      const selection = $getSelection();
      if ($isRangeSelection(selection)) selection.insertParagraph();
    });
    expect(outline()).toEqual(["other#a", "he#b!", "ad", "body", "next#c"]);
  });

  it("drops a repeated mark from a later block", () => {
    const { outline, edit, block } = cardEditor(page);
    edit(() => block(2).insertAfter($testBlock({ text: "copy", mark: { id: "b" } })));
    expect(outline()).toEqual(["other#a", "head#b!", "body", "copy", "next#c"]);
  });

  it("makes no repair after a remote edit", () => {
    const { outline, edit, block } = cardEditor(page);
    edit(() => block(1).remove(), COLLABORATION_TAG);
    expect(outline()).toEqual(["other#a", "body", "next#c"]);
  });

  it("swallows Backspace at the item's start", () => {
    const { editor, outline, edit, block } = cardEditor(page);
    edit(() => block(1).selectStart());
    let handled = false;
    edit(() => {
      handled = editor.dispatchCommand(KEY_BACKSPACE_COMMAND, null as unknown as KeyboardEvent);
    });
    expect(handled).toBe(true);
    edit(() => (block(1).getFirstDescendant() as TextNode | null)?.select(1, 1));
    edit(() => {
      handled = editor.dispatchCommand(KEY_BACKSPACE_COMMAND, null as unknown as KeyboardEvent);
    });
    expect(handled).toBe(false);
    expect(outline()).toEqual(["other#a", "head#b!", "body", "next#c"]);
  });
});
