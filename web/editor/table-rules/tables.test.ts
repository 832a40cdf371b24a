// @vitest-environment node
import { TableCellHeaderStates, type TableNode } from "@lexical/table";
import { $createParagraphNode, $createTextNode, $getRoot, $getState } from "lexical";
import { describe, expect, it } from "vitest";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { edit, loadJSON, outline, read, rootJSON } from "../test-support/editorHarness";
import { $isPartOfSoundTable, $isSoundTable } from "./tableIntegrity";
import {
  $createTable,
  $rowCells,
  $tableColumnCount,
  $tableHeaders,
  $tableRows,
  padState,
} from "./tableModel";
import {
  $deleteTableColumn,
  $insertTableColumn,
  $moveTableRow,
  $setTableColumnWidth,
} from "./tableEdits";

const p = (text: string) => ({
  type: "paragraph",
  version: 1,
  children: text
    ? [{ type: "text", version: 1, text, detail: 0, format: 0, mode: "normal", style: "" }]
    : [],
  direction: null,
  format: "",
  indent: 0,
  textFormat: 0,
  textStyle: "",
});
const cell = (children: unknown[], extra: Record<string, unknown> = {}) => ({
  type: "tablecell",
  version: 1,
  headerState: 0,
  colSpan: 1,
  rowSpan: 1,
  children,
  direction: null,
  format: "",
  indent: 0,
  ...extra,
});
const row = (...cells: unknown[]) => ({
  type: "tablerow",
  version: 1,
  children: cells,
  direction: null,
  format: "",
  indent: 0,
});
const table = (...rows: unknown[]) => ({
  type: "table",
  version: 1,
  children: rows,
  direction: null,
  format: "",
  indent: 0,
});

function $firstTable(): TableNode {
  return $getRoot().getFirstChildOrThrow<TableNode>();
}

function shape(editor: ReturnType<typeof loadJSON>): number[] {
  return read(editor, () => $tableRows($firstTable()).map((r) => $rowCells(r).length));
}

describe("table repair", () => {
  it("pads a ragged row at its end and keeps a pad cell once someone writes in it", () => {
    const editor = loadJSON([
      table(
        row(cell([p("a")]), cell([p("b")]), cell([p("c")])),
        row(cell([p("d")]), cell([p("e")])),
        row(cell([p("f")]), cell([p("g")]), cell([p("h")])),
      ),
    ]);
    expect(shape(editor)).toEqual([3, 3, 3]);
    const padded = read(editor, () => {
      const pad = $rowCells($tableRows($firstTable())[1]!)[2]!;
      return $getState(pad, padState);
    });
    expect(padded).toBe(true);
    // Someone writes in the pad cell; a later repair must not take it away.
    edit(() => {
      const pad = $rowCells($tableRows($firstTable())[1]!)[2]!;
      pad
        .getFirstChildOrThrow<ReturnType<typeof $createParagraphNode>>()
        .append($createTextNode("kept"));
      $rowCells($tableRows($firstTable())[0]!)[2]!.remove();
      $rowCells($tableRows($firstTable())[2]!)[2]!.remove();
    }, editor);
    expect(shape(editor)).toEqual([3, 3, 3]);
    expect(read(editor, () => $getRoot().getTextContent())).toContain("kept");
  });

  it("drops only empty pad cells when rows are longer than the rest", () => {
    const editor = loadJSON([
      table(
        row(cell([p("a")]), cell([p("b")])),
        row(cell([p("c")]), cell([p("d")]), cell([p("")], { $: { pgwPad: true } })),
      ),
    ]);
    expect(shape(editor)).toEqual([2, 2]);
  });

  it.each([
    [
      "a two-column span becomes two cells, the second empty",
      [row(cell([p("wide")], { colSpan: 2 })), row(cell([p("x")]), cell([p("y")]))],
      [
        ["wide", ""],
        ["x", "y"],
      ],
    ],
    [
      "a two-row span leaves an empty cell in the row below",
      [row(cell([p("tall")], { rowSpan: 2 }), cell([p("b")])), row(cell([p("c")]))],
      [
        ["tall", "b"],
        ["", "c"],
      ],
    ],
  ])("flattens merged cells: %s", (_name, rows, texts) => {
    const editor = loadJSON([table(...rows)]);
    expect(
      read(editor, () =>
        $tableRows($firstTable()).map((r) => $rowCells(r).map((c) => c.getTextContent())),
      ),
    ).toEqual(texts);
    const spans = read(editor, () =>
      $tableRows($firstTable()).flatMap((r) =>
        $rowCells(r).map((c) => c.getColSpan() * c.getRowSpan()),
      ),
    );
    expect(spans.every((s) => s === 1)).toBe(true);
  });

  it.each([
    [
      "a heading and a list become paragraphs with the same text",
      [
        {
          type: "heading",
          tag: "h2",
          version: 1,
          children: p("Title").children,
          direction: null,
          format: "",
          indent: 0,
        },
        {
          type: "list",
          listType: "bullet",
          start: 1,
          tag: "ul",
          version: 1,
          direction: null,
          format: "",
          indent: 0,
          children: [
            {
              type: "listitem",
              value: 1,
              version: 1,
              direction: null,
              format: "",
              indent: 0,
              children: p("item").children,
            },
          ],
        },
      ],
      "paragraph:Title|paragraph:item",
    ],
    [
      "a link preview keeps its address as text",
      [{ type: "pgw-link-preview", version: 1, url: "https://example.com/" }],
      "paragraph:https://example.com/",
    ],
    ["an image is dropped", [{ type: "pgw-image", version: 1, mediaId: "x" }], "paragraph"],
    [
      "a nested table is flattened into the cell",
      [table(row(cell([p("inner")])))],
      "paragraph:inner",
    ],
  ])("repairs a cell: %s", (_name, content, expected) => {
    const editor = loadJSON([table(row(cell(content as unknown[])))]);
    const cellChildren = (
      rootJSON(editor)[0] as never as { children: { children: { children: never[] }[] }[] }
    ).children[0]!.children[0]!.children;
    expect(
      cellChildren
        .map((c) =>
          outline(c)
            .replace(/\[(text:[^\]]*)\]/, ":$1")
            .replace(/:text:/, ":")
            .replace("[]", ""),
        )
        .join("|"),
    ).toBe(expected);
  });

  it("clears cell colours and widths", () => {
    const editor = loadJSON([table(row(cell([p("a")], { backgroundColor: "red", width: 300 })))]);
    const json = JSON.stringify(rootJSON(editor));
    expect(json).not.toContain("red");
    expect(json).not.toContain("300");
  });

  it("repairs the same table the same way twice (idempotent)", () => {
    const ragged = [table(row(cell([p("a")]), cell([p("b")])), row(cell([p("c")])))];
    const once = rootJSON(loadJSON(ragged));
    expect(rootJSON(loadJSON(once as unknown[]))).toEqual(once);
  });
});

describe("sound tables", () => {
  const pad = { $: { pgwPad: true } };
  const heading = { ...p("H"), type: "heading", tag: "h2" };
  const withWidths = (colWidths: number[], ...rows: unknown[]) => ({
    ...table(...rows),
    colWidths,
  });
  const ab = () => row(cell([p("a")]), cell([p("b")]));

  // Loaded as stored, without the normalising rules running.
  function asStored(children: unknown[]) {
    const editor = createPgwHeadlessEditor();
    editor.setEditorState(
      editor.parseEditorState({
        root: { type: "root", version: 1, children, direction: null, format: "", indent: 0 },
      } as never),
    );
    return editor;
  }

  it.each<[string, unknown, boolean]>([
    ["a plain grid", table(ab(), ab()), true],
    ["a written pad cell", table(row(cell([p("a")]), cell([p("kept")], pad)), ab()), true],
    ["widths for every column", withWidths([100, 140], ab(), ab()), true],
    ["a ragged row", table(ab(), row(cell([p("c")]))), false],
    ["a merged cell", table(row(cell([p("a")], { colSpan: 2 })), ab()), false],
    ["a coloured cell", table(row(cell([p("a")], { backgroundColor: "red" }))), false],
    ["a cell with a width", table(row(cell([p("a")], { width: 300 }))), false],
    ["a heading in a cell", table(row(cell([heading]))), false],
    ["an empty cell", table(row(cell([]))), false],
    ["a row of no cells", table(ab(), row()), false],
    ["a paragraph among the rows", table(ab(), p("stray")), false],
    ["a paragraph among the cells", table(row(cell([p("a")]), p("stray"))), false],
    ["widths for too few columns", withWidths([100], ab()), false],
    [
      "a column of empty pad cells",
      table(row(cell([p("a")]), cell([p("")], pad)), row(cell([p("b")]), cell([p("")], pad))),
      false,
    ],
  ])("%s: sound is %s, exactly when the rules leave it unchanged", (_name, fixture, sound) => {
    const stored = asStored([fixture]);
    const repaired = JSON.stringify(rootJSON(loadJSON([fixture])));
    expect(read(stored, () => $isSoundTable($firstTable()))).toBe(sound);
    expect(repaired === JSON.stringify(rootJSON(stored))).toBe(sound);
  });

  it("answers for a table's rows and cells, and for nothing outside a table", () => {
    const stored = asStored([table(ab(), ab()), p("after"), table(ab(), row(cell([p("c")])))]);
    read(stored, () => {
      const [sound, after, ragged] = $getRoot().getChildren() as [TableNode, never, TableNode];
      const parts = (t: TableNode) => [t, ...$tableRows(t), ...$tableRows(t).flatMap($rowCells)];
      expect(parts(sound).every((node) => $isPartOfSoundTable(node))).toBe(true);
      expect(parts(ragged).some((node) => $isPartOfSoundTable(node))).toBe(false);
      expect($isPartOfSoundTable(after)).toBe(false);
    });
  });
});

describe("table edits", () => {
  it("clamps built tables to 1-500 rows and 1-64 columns", () => {
    const sizes = read(
      edit(() => {
        $getRoot().append(
          $createTable(0, 0),
          $createTable(0, 0, { cells: Array.from({ length: 600 }, () => Array(70).fill("x")) }),
        );
      }),
      () =>
        $getRoot()
          .getChildren()
          .map((t) => [$tableRows(t as TableNode).length, $tableColumnCount(t as TableNode)]),
    );
    expect(sizes).toEqual([
      [1, 1],
      [500, 64],
    ]);
  });

  it("keeps the header on the first row when the first row moves down", () => {
    const editor = edit(() => {
      $getRoot().append($createTable(0, 0, { cells: [["h"], ["a"], ["b"]] }));
    });
    edit(() => $moveTableRow($firstTable(), 0, 2), editor);
    const rows = read(editor, () =>
      $tableRows($firstTable()).map((r) => [
        r.getTextContent(),
        $rowCells(r)[0]!.getHeaderStyles(),
      ]),
    );
    expect(rows).toEqual([
      ["a", TableCellHeaderStates.ROW],
      ["b", 0],
      ["h", 0],
    ]);
    expect(read(editor, () => $tableHeaders($firstTable()))).toEqual({ row: true, column: false });
  });

  it("inserts a default width with a new column and never stores a width below 48", () => {
    const editor = edit(() => {
      $getRoot().append($createTable(1, 2, { colWidths: [100, 200] }));
    });
    edit(() => $insertTableColumn($firstTable(), 1), editor);
    expect(read(editor, () => $firstTable().getColWidths())).toEqual([100, 120, 200]);
    edit(() => $setTableColumnWidth($firstTable(), 0, 20), editor);
    expect(read(editor, () => $firstTable().getColWidths())).toEqual([48, 120, 200]);
  });

  it("removes the table with its only column", () => {
    const editor = edit(() => {
      $getRoot().append($createTable(2, 1), $createParagraphNode());
    });
    edit(() => $deleteTableColumn($firstTable(), 0), editor);
    expect(rootJSON(editor).map((n) => n.type)).toEqual(["paragraph"]);
  });
});
