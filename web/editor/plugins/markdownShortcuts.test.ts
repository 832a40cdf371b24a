// @vitest-environment node
import { registerMarkdownShortcuts } from "@lexical/markdown";
import {
  $createParagraphNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  type LexicalEditor,
} from "lexical";
import { describe, expect, it, vi } from "vitest";
import { MARKDOWN_TRANSFORMERS } from "../markdown/markdownTransformers";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { registerTypedMarkdownShortcuts } from "./markdownShortcuts";

/** Types `text` one character at a time into a fresh paragraph and gives the page as JSON. */
function typed(editor: LexicalEditor, text: string): unknown {
  editor.update(() => $getRoot().clear().append($createParagraphNode()).selectEnd(), {
    discrete: true,
  });
  for (const character of text) {
    editor.update(
      () => {
        const selection = $getSelection();
        if ($isRangeSelection(selection)) selection.insertText(character);
      },
      { discrete: true },
    );
    // Reading commits the update a shortcut queued while the character landed.
    editor.read(() => {});
  }
  return editor.getEditorState().toJSON();
}

const SCRIPTS = [
  "# A heading",
  "### Third level",
  "- an item",
  "1. first",
  "> a quote",
  "- [ ] a task",
  "--- ",
  "some **bold** words",
  "an *emphasis* here",
  "`code` after",
  "~~gone~~ now",
  "==marked== text",
  "a [link](https://example.com) here",
  "plain words with no marks at all",
  "2 * 3 * 4 = 24",
];

describe("Markdown shortcuts as they are typed", () => {
  it("gives the framework's result for every script", () => {
    const framework = createPgwHeadlessEditor();
    registerMarkdownShortcuts(framework, MARKDOWN_TRANSFORMERS);
    const ours = createPgwHeadlessEditor();
    registerTypedMarkdownShortcuts(ours, MARKDOWN_TRANSFORMERS);
    const kinds = new Set<string>();
    for (const script of SCRIPTS) {
      const page = typed(framework, script);
      expect({ script, page: typed(ours, script) }).toEqual({ script, page });
      for (const [, kind] of JSON.stringify(page).matchAll(/"type":"([^"]+)"/g)) kinds.add(kind!);
    }
    // The scripts do turn into forms, so the two are not merely alike in doing nothing.
    expect([...kinds]).toEqual(
      expect.arrayContaining(["heading", "list", "quote", "horizontalrule", "link"]),
    );
  });

  it("opens no editor update for a character that can end no shortcut", () => {
    const editor = createPgwHeadlessEditor();
    registerTypedMarkdownShortcuts(editor, MARKDOWN_TRANSFORMERS);
    typed(editor, "");
    const update = vi.spyOn(editor, "update");
    typed(editor, "words");
    // One update to clear the page and one per typed character; none from the shortcuts.
    expect(update).toHaveBeenCalledTimes(1 + "words".length);
    typed(editor, "two words");
    expect(update).toHaveBeenCalledTimes(1 + "words".length + 1 + "two words".length + 1);
  });
});
