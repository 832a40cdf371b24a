// @vitest-environment node
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { describe, expect, it, vi } from "vitest";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { edit, read } from "../test-support/editorHarness";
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
