// @vitest-environment node
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  $setSelection,
  COMMAND_PRIORITY_EDITOR,
} from "lexical";
import { describe, expect, it, vi } from "vitest";
import { PICK_MEDIA_COMMAND } from "../menus/slashItems";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { edit, read } from "../test-support/editorHarness";
import { $moveSteps } from "./formatState";
import { runToolbarCommand, slashText } from "./toolbarCommands";
import { createKeyboardToolbarStore } from "./toolbarStore";

const lifted = vi.hoisted(() => ({ value: false }));
vi.mock("../../ui/feedback/keyboardToolbar", () => ({
  setKeyboardToolbarShown: (shown: boolean) => {
    lifted.value = shown;
  },
}));
const toastsLifted = () => lifted.value;

describe("keyboard toolbar store", () => {
  it("keeps toasts lifted while any of two bars is on screen", () => {
    const one = createKeyboardToolbarStore();
    const two = createKeyboardToolbarStore();
    one.setShown(true);
    two.setShown(true);
    one.setShown(false);
    expect(toastsLifted()).toBe(true);
    two.setShown(false);
    expect(toastsLifted()).toBe(false);
    two.setShown(false);
    one.setShown(true);
    expect(toastsLifted()).toBe(true);
    one.setShown(false);
  });
});

describe("slash from the keyboard toolbar", () => {
  it.each([
    ["", "/"],
    ["note", " /"],
    ["note ", "/"],
    ["(", "/"],
  ])("after %j types %j", (before, typed) => {
    expect(slashText(before)).toBe(typed);
  });

  it("types at the caret in the editor", () => {
    const editor = edit(() => {
      const text = $createTextNode("note");
      $getRoot().append($createParagraphNode().append(text));
      text.select(4, 4);
    }, createPgwHeadlessEditor());
    editor.setEditable(true);
    runToolbarCommand(editor, { type: "slash" });
    editor.update(() => {}, { discrete: true });
    expect(read(editor, () => $getRoot().getTextContent())).toBe("note /");
  });
});

describe("moving blocks from the keyboard toolbar", () => {
  it("moves the block at the caret one step and says which steps remain", () => {
    const editor = edit(() => {
      const texts = ["one", "two", "three"].map((word) => $createTextNode(word));
      $getRoot().append(...texts.map((text) => $createParagraphNode().append(text)));
      texts[0]!.select(1, 1);
    }, createPgwHeadlessEditor());
    editor.setEditable(true);
    const steps = () =>
      read(editor, () => {
        const selection = $getSelection();
        return $isRangeSelection(selection) ? $moveSteps(selection.anchor.getNode(), false) : null;
      });
    expect(steps()).toEqual({ canMoveUp: false, canMoveDown: true });
    runToolbarCommand(editor, { type: "move", direction: "down" });
    editor.update(() => {}, { discrete: true });
    expect(read(editor, () => $getRoot().getTextContent())).toBe("two\n\none\n\nthree");
    expect(steps()).toEqual({ canMoveUp: true, canMoveDown: true });
    expect(read(editor, () => $moveSteps($getRoot().getFirstChildOrThrow(), true))).toEqual({
      canMoveUp: false,
      canMoveDown: false,
    });
  });
});

describe("media from the keyboard toolbar", () => {
  it("asks the media blocks for the kind at the caret's block, or at none without a caret", () => {
    let second = "";
    const editor = edit(() => {
      const texts = ["one", "two"].map((word) => $createTextNode(word));
      const blocks = texts.map((text) => $createParagraphNode().append(text));
      $getRoot().append(...blocks);
      second = blocks[1]!.getKey();
      texts[1]!.select(2, 2);
    }, createPgwHeadlessEditor());
    editor.setEditable(true);
    const picks: unknown[] = [];
    editor.registerCommand(
      PICK_MEDIA_COMMAND,
      (payload) => picks.push(payload) > 0,
      COMMAND_PRIORITY_EDITOR,
    );
    runToolbarCommand(editor, { type: "media", kind: "voice" });
    editor.update(() => $setSelection(null), { discrete: true });
    runToolbarCommand(editor, { type: "media", kind: "file" });
    editor.setEditable(false);
    runToolbarCommand(editor, { type: "media", kind: "image" });
    expect(picks).toEqual([
      { kind: "voice", blockKey: second },
      { kind: "file", blockKey: null },
    ]);
  });
});
