// @vitest-environment node
import { $createListItemNode, $createListNode } from "@lexical/list";
import {
  $createRangeSelection,
  $getRoot,
  $isElementNode,
  $isTextNode,
  $setSelection,
  type ElementNode,
  type LexicalEditor,
  type TextNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { $fixtureNode, boundEditor, setBlocks, type BoundEditor } from "./docFixtures";
import { diffDocs, diffTokens } from "./suggestionDiff";
import { docEnd, flattenDoc } from "./pageTokens";
import type { SuggestionDraft } from "./suggestionDraft";
import { createSuggestionDiffer } from "./suggestionDiffer";

const edit = (editor: LexicalEditor, fn: () => void) => editor.update(fn, { discrete: true });
const $block = (i: number) => $getRoot().getChildAtIndex(i) as ElementNode;
const $lastText = (i: number) => $block(i).getLastDescendant() as TextNode;

type Step = (pages: { base: BoundEditor; fork: BoundEditor }) => void;

const type =
  (at: number, text: string, side: "base" | "fork" = "fork"): Step =>
  (pages) =>
    edit(pages[side].editor, () => {
      const node = $lastText(at);
      node.setTextContent(node.getTextContent() + text);
    });
const typeFirst =
  (text: string): Step =>
  ({ fork }) =>
    edit(fork.editor, () => {
      const node = $block(0).getFirstDescendant() as TextNode;
      node.setTextContent(text + node.getTextContent());
    });
const insertBlock =
  (at: number, text: string): Step =>
  ({ fork }) =>
    edit(fork.editor, () => $block(at).insertBefore($fixtureNode(text)));
const removeBlock =
  (at: number, side: "base" | "fork" = "fork"): Step =>
  (pages) =>
    edit(pages[side].editor, () => $block(at).remove());
const deleteAcross =
  (from: [number, number], to: [number, number]): Step =>
  ({ fork }) =>
    edit(fork.editor, () => {
      const selection = $createRangeSelection();
      selection.anchor.set($block(from[0]).getFirstDescendant()!.getKey(), from[1], "text");
      selection.focus.set($block(to[0]).getFirstDescendant()!.getKey(), to[1], "text");
      $setSelection(selection);
      selection.removeText();
    });
const editLink: Step = ({ fork }) =>
  edit(fork.editor, () => {
    const link = $block(1)
      .getChildren()
      .find((child) => child.getType() === "link");
    if ($isElementNode(link)) (link.getFirstChild() as TextNode).setTextContent("the guide");
  });
const editListItem: Step = ({ fork }) =>
  edit(fork.editor, () => {
    const item = $block(4).getLastChild();
    const text = $isElementNode(item) ? item.getFirstChild() : null;
    if ($isTextNode(text)) text.setTextContent("item two, changed");
  });
const indent: Step = ({ fork }) => edit(fork.editor, () => $block(5).setIndent(1));
const undo: Step = ({ fork }) => fork.handle.undoManager.undo();
const empty: Step = ({ fork }) =>
  edit(fork.editor, () => {
    $getRoot().clear();
    $getRoot().append($fixtureNode(""));
  });

function pages(): { base: BoundEditor; fork: BoundEditor } {
  const base = boundEditor();
  setBlocks(base.editor, [
    "alpha beta",
    { before: "see ", link: "the docs", after: " now" },
    "gamma delta",
    "[image]",
    "",
    "epsilon zeta",
    "eta theta",
  ]);
  edit(base.editor, () =>
    $block(4).replace(
      $createListNode("bullet").append(
        ...["item one", "item two"].map((text) => $createListItemNode().append($fixtureNode(text))),
      ),
    ),
  );
  return { base, fork: boundEditor(base.doc) };
}

const brief = (drafts: SuggestionDraft[]) => drafts.map((d) => [d.kind, d.quote, d.text]);

describe("createSuggestionDiffer", () => {
  it.each<[string, Step[], string[][]]>([
    [
      "typing in one block, then another",
      [type(2, " more"), type(2, "x"), type(5, "!")],
      [
        ["insert", "", " morex"],
        ["insert", "", "!"],
      ],
    ],
    [
      "a deletion across blocks",
      [deleteAcross([0, 6], [2, 6])],
      [["delete", "beta\nsee the docs now\ngamma ", ""]],
    ],
    [
      "a new block and a removed one",
      [insertBlock(3, "new words"), removeBlock(6)],
      [
        ["insert", "", "new words\n"],
        ["delete", "\nepsilon zeta", ""],
      ],
    ],
    // The common prefix runs on from the last block into its longer copy.
    [
      "a copy of the last block with more",
      [insertBlock(6, "eta theta iota")],
      [["insert", "", " iota\neta theta"]],
    ],
    [
      "undoing every step",
      [type(2, " more"), insertBlock(1, "new"), removeBlock(6), undo, undo, undo],
      [],
    ],
    [
      "a link, a list item and an indent",
      [editLink, editListItem, indent],
      [
        ["replace", "docs", "guide"],
        ["insert", "", ", changed"],
      ],
    ],
    [
      "the page changing under the fork",
      [
        type(0, " fork"),
        type(6, " page", "base"),
        type(0, " base", "base"),
        removeBlock(2, "base"),
      ],
      [
        ["replace", "base", "fork"],
        ["insert", "", "gamma delta\n"],
        ["delete", " page", ""],
      ],
    ],
    [
      "typing at either end, then emptying the page",
      [type(6, " end"), typeFirst("start "), empty],
      [
        [
          "delete",
          "alpha beta\nsee the docs now\ngamma delta\n\uFFFC\n\nitem one\nitem two\nepsilon zeta\neta theta",
          "",
        ],
      ],
    ],
  ])("%s gives what a full diff gives after each step", (_name, steps, expected) => {
    const { base, fork } = pages();
    const differ = createSuggestionDiffer(base.doc, fork.doc);
    differ.diff();
    for (const step of steps) {
      step({ base, fork });
      fork.handle.undoManager.stopCapturing();
      const a = flattenDoc(base.doc);
      const b = flattenDoc(fork.doc);
      const full = diffTokens(a, b, docEnd(base.doc, a), docEnd(fork.doc, b));
      expect(diffDocs(base.doc, fork.doc)).toEqual(full);
      expect(differ.diff()).toEqual(full);
    }
    expect(brief(differ.diff())).toEqual(expected);
    differ.dispose();
  });
});
