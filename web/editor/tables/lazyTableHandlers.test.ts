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

describe("the tables the selection needs handled", () => {
  it.each<[string, (page: ReturnType<typeof $page>) => void, string[], string[]]>([
    ["caret in the paragraph above a table", (p) => p.above.selectEnd(), [], ["first"]],
    ["caret between two tables", (p) => p.middle.selectStart(), [], ["first", "second"]],
    ["caret in a list item between tables", (p) => p.list.selectEnd(), [], ["second", "third"]],
    ["caret in a cell", (p) => $selectCell(p.second as TableNode, 1, 1), ["second"], []],
    [
      "a range from above into a cell",
      (p) => {
        const selection = p.above.selectStart();
        const cell = $rowCells($tableRows(p.first as TableNode)[1]!)[0]!;
        selection.focus.set(cell.getKey(), 0, "element");
      },
      ["first"],
      ["first"],
    ],
    [
      "a cell selection",
      (p) => {
        const table = p.third as TableNode;
        const [a, b] = [$rowCells($tableRows(table)[0]!)[0]!, $rowCells($tableRows(table)[1]!)[1]!];
        $setSelection($createTableSelectionFrom(table, a, b));
      },
      ["third"],
      [],
    ],
    ["caret on the page between blocks", () => $getRoot().select(6, 6), [], ["third"]],
  ])("%s", (_, select, holding, beside) => {
    let keys: Record<string, string> = {};
    const editor = edit(() => {
      const page = $page();
      keys = Object.fromEntries(NAMES.map((name) => [page[name].getKey(), name]));
      select(page);
    });
    const near = read(editor, $tablesNearSelection);
    const names = (found: Set<string>) => [...found].map((key) => keys[key]).sort();
    expect({ holding: names(near.holding), beside: names(near.beside) }).toEqual({
      holding,
      beside,
    });
  });
});
