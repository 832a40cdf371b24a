// @vitest-environment node
import { $createTableNodeWithDimensions } from "@lexical/table";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  type ElementNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { edit, outline, rootJSON } from "../test-support/editorHarness";
import { $createCalloutNode } from "../nodes/CalloutNode";
import {
  $createToggleContentNode,
  $createToggleNode,
  $createToggleTitleNode,
} from "../nodes/ToggleNode";
import { $backspaceAtBlockStart } from "./blockKeys";

const shape = (editor: ReturnType<typeof edit>) => rootJSON(editor).map(outline).join(" ");
const line = (text: string) =>
  text ? $createParagraphNode().append($createTextNode(text)) : $createParagraphNode();
const toggle = (open: boolean, title: string, ...body: ElementNode[]) =>
  $createToggleNode(open).append(
    $createToggleTitleNode().append($createTextNode(title)),
    $createToggleContentNode().append(...body),
  );

function caret(): string {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return "none";
  return `${selection.anchor.getNode().getTextContent()}@${selection.anchor.offset}`;
}

describe("Backspace beside toggles, callouts and tables", () => {
  it.each([
    [
      "after an open toggle merges into the last line of its body",
      () => [toggle(true, "T", line("in")), line("out")],
      "in@2",
      "paragraph[text:inout]",
    ],
    [
      "after a closed toggle merges into its title",
      () => [toggle(false, "T", line("in")), line("out")],
      "T@1",
      "[text:Tout]",
    ],
    [
      "after a callout merges into its last line",
      () => [$createCalloutNode().append(line("head"), line("tail")), line("out")],
      "tail@4",
      "paragraph[text:tailout]",
    ],
  ])("%s", (_name, build, expected, merged) => {
    let where = "";
    const editor = edit(() => {
      const blocks = build();
      $getRoot().append(...blocks);
      (blocks[blocks.length - 1] as ElementNode).selectStart();
      expect($backspaceAtBlockStart(false)).toBe("handled");
      where = caret();
    });
    expect(where).toBe(expected);
    expect(shape(editor)).toContain(merged);
    expect(rootJSON(editor)).toHaveLength(1);
  });

  it("the first line of a toggle body joins the title", () => {
    let where = "";
    const editor = edit(() => {
      const first = line("body");
      $getRoot().append(toggle(true, "Title", first, line("more")));
      first.selectStart();
      $backspaceAtBlockStart(false);
      where = caret();
    });
    expect(where).toBe("Title@5");
    expect(shape(editor)).toContain("[text:Titlebody]");
  });

  it("at the very start of a toggle title the toggle becomes plain blocks", () => {
    const editor = edit(() => {
      $getRoot().append(toggle(true, "Title", line("body")));
      $getRoot().getFirstDescendant()?.selectStart();
      expect($backspaceAtBlockStart(false)).toBe("handled");
    });
    expect(shape(editor)).toBe("paragraph[text:Title] paragraph[text:body]");
  });

  it("after a table an empty line goes and the caret ends the last cell", () => {
    let inCell = false;
    const editor = edit(() => {
      const empty = line("");
      $getRoot().append($createTableNodeWithDimensions(2, 2, false), empty);
      empty.select();
      $backspaceAtBlockStart(false);
      const selection = $getSelection();
      inCell =
        $isRangeSelection(selection) &&
        selection.anchor
          .getNode()
          .getParents()
          .some((node) => node.getType() === "tablecell");
    });
    expect(inCell).toBe(true);
    expect(rootJSON(editor)).toHaveLength(1);
  });
});
