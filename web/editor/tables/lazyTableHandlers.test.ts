// @vitest-environment node
import { $createTableSelectionFrom, type TableNode } from "@lexical/table";
import { $createListItemNode, $createListNode } from "@lexical/list";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $setSelection,
  type LexicalNode,
  type ParagraphNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { $createTable, $rowCells, $tableRows } from "../table-rules/tableModel";
import { edit, read } from "../test-support/editorHarness";
import { $selectCell } from "./tableCells";
import { $tablesNearSelection } from "./lazyTableHandlers";

const NAMES = ["above", "first", "middle", "second", "list", "third", "below"] as const;

function $page(): Record<(typeof NAMES)[number], LexicalNode> {
  const paragraph = (text: string): ParagraphNode =>
    $createParagraphNode().append($createTextNode(text));
  const blocks = {
    above: paragraph("above"),
    first: $createTable(2, 2),
    middle: paragraph("middle"),
    second: $createTable(2, 2),
    list: $createListNode("bullet").append($createListItemNode().append($createTextNode("item"))),
    third: $createTable(2, 2),
    below: paragraph("below"),
  };
  $getRoot().append(...NAMES.map((name) => blocks[name]));
  return blocks;
}

type Near = { holding?: string[]; covered?: string[]; beside?: string[] };

describe("the tables the selection needs handled", () => {
  const cellOf = (table: LexicalNode, r: number, c: number) =>
    $rowCells($tableRows(table as TableNode)[r]!)[c]!;
  it.each<[string, (page: ReturnType<typeof $page>) => void, Near]>([
    ["caret in the paragraph above a table", (p) => p.above.selectEnd(), { beside: ["first"] }],
    ["caret between two tables", (p) => p.middle.selectStart(), { beside: ["first", "second"] }],
    [
      "caret in a list item between tables",
      (p) => p.list.selectEnd(),
      { beside: ["second", "third"] },
    ],
    ["caret in a cell", (p) => $selectCell(p.second as TableNode, 1, 1), { holding: ["second"] }],
    [
      "a range from above into a cell",
      (p) => p.above.selectStart().focus.set(cellOf(p.first, 1, 0).getKey(), 0, "element"),
      { holding: ["first"], beside: ["first"] },
    ],
    [
      "a range from the bottom up to the top, backwards",
      (p) =>
        p.below
          .selectEnd()
          .focus.set((p.above as ParagraphNode).getFirstDescendant()!.getKey(), 0, "text"),
      { covered: ["first", "second", "third"], beside: ["first", "third"] },
    ],
    [
      "a cell selection",
      (p) =>
        $setSelection(
          $createTableSelectionFrom(
            p.third as TableNode,
            cellOf(p.third, 0, 0),
            cellOf(p.third, 1, 1),
          ),
        ),
      { holding: ["third"] },
    ],
    ["caret on the page between blocks", () => $getRoot().select(6, 6), { beside: ["third"] }],
  ])("%s", (_, select, expected) => {
    let keys: Record<string, string> = {};
    const editor = edit(() => {
      const page = $page();
      keys = Object.fromEntries(NAMES.map((name) => [page[name].getKey(), name]));
      select(page);
    });
    const near = read(editor, $tablesNearSelection);
    const names = (found: Set<string>) => [...found].map((key) => keys[key]).sort();
    expect({
      holding: names(near.holding),
      covered: names(near.covered),
      beside: names(near.beside),
    }).toEqual({
      holding: expected.holding ?? [],
      covered: expected.covered ?? [],
      beside: expected.beside ?? [],
    });
  });
});
