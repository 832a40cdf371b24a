// @vitest-environment node
import { $isHeadingNode } from "@lexical/rich-text";
import { $isTableNode } from "@lexical/table";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  type LexicalEditor,
  type ParagraphNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { edit, read } from "../test-support/editorHarness";
import { $cleanPlusSlash, $plusInsertSlash, getPlusSlash } from "./plusSlash";
import { $applySlashItem, $readSlashQuery, $removeSlashQuery } from "./slashActions";
import { availableSlashItems, SLASH_ITEMS } from "./slashItems";
import { filterSlashItems, matchScore } from "./slashMatch";
import { sheetFrame } from "./sheetFrame";

const ranked = (query: string) =>
  filterSlashItems(query, availableSlashItems(["subpage"])).map((item) => ({
    id: item.id,
    score: Math.max(
      matchScore(query, item.label),
      ...item.aliases.map((alias) => matchScore(query, alias) - 1),
    ),
  }));

describe("slash entries", () => {
  it.each([
    { query: "h1", want: [{ id: "h1", score: 999 }] },
    {
      query: "list",
      want: [
        { id: "bullet", score: 999 },
        { id: "number", score: 999 },
        { id: "check", score: 592 },
      ],
    },
    { query: "tbl", want: [{ id: "table", score: 190 }] },
    { query: "(.*)", want: [] },
  ])("$query ranks its entries", ({ query, want }) => {
    expect(ranked(query).slice(0, want.length || undefined)).toEqual(want);
    if (want.length > 0) expect(ranked(query).length).toBeGreaterThanOrEqual(want.length);
  });

  it("ranks Table ahead of Typed table by letters in order, and h1 shows nothing else", () => {
    const withTyped = availableSlashItems([], SLASH_ITEMS, "on");
    expect(filterSlashItems("tbl", withTyped).map((item) => item.id)).toEqual([
      "table",
      "typed-table",
    ]);
    expect(matchScore("tbl", "Typed table")).toBe(140);
    expect(matchScore("h1", "Heading 1")).toBe(140);
    expect(filterSlashItems("h1", withTyped).map((item) => item.id)).toEqual(["h1"]);
  });

  it.each([
    { query: "", text: "Text", score: 1 },
    { query: "Text", text: "text", score: 1000 },
    { query: "head", text: "Heading 1", score: 796 },
    { query: "table", text: "Typed table", score: 590 },
    { query: "ead", text: "Heading", score: 399 },
    { query: "zz", text: "Heading", score: 0 },
  ])("matchScore($query, $text) = $score", ({ query, text, score }) => {
    expect(matchScore(query, text)).toBe(score);
  });

  it("offers host and typed-table entries only when the page has them; never the camera here", () => {
    const ids = (items: { id: string }[]) => items.map((item) => item.id);
    expect(ids(availableSlashItems([]))).not.toContain("subpage");
    expect(ids(availableSlashItems([]))).not.toContain("typed-table");
    expect(ids(availableSlashItems(["subpage"]))).toContain("subpage");
    expect(ids(availableSlashItems(["image"]))).not.toContain("camera");
    const beta = availableSlashItems([], SLASH_ITEMS, "beta").find((i) => i.id === "typed-table");
    expect(beta?.badge).toBe("Beta");
    expect(
      availableSlashItems([], SLASH_ITEMS, "on").find((i) => i.id === "typed-table")?.badge,
    ).toBeUndefined();
  });
});

describe("sheetFrame", () => {
  it.each([
    {
      name: "sits 8 px above the keyboard toolbar",
      viewport: { height: 450, offsetTop: 0, innerHeight: 800 },
      toolbar: 406,
      inset: 0,
      want: { bottom: 402, maxHeight: 265 },
    },
    {
      name: "is never lower than 160 px",
      viewport: { height: 200, offsetTop: 0, innerHeight: 800 },
      toolbar: null,
      inset: 0,
      want: { bottom: 608, maxHeight: 160 },
    },
    {
      name: "stays above bars covering the bottom",
      viewport: { height: 800, offsetTop: 0, innerHeight: 800 },
      toolbar: null,
      inset: 60,
      want: { bottom: 68, maxHeight: 440 },
    },
  ])("$name", ({ viewport, toolbar, inset, want }) => {
    expect(sheetFrame(viewport, toolbar, inset)).toEqual(want);
  });
});

const paragraph = (text = "") =>
  $createParagraphNode().append(...(text ? [$createTextNode(text)] : []));

function page(...texts: string[]): { editor: LexicalEditor; keys: string[] } {
  const keys: string[] = [];
  const editor = edit(() => {
    const root = $getRoot().clear();
    for (const text of texts) {
      const node = paragraph(text);
      root.append(node);
      keys.push(node.getKey());
    }
  });
  return { editor, keys };
}

const texts = (editor: LexicalEditor) =>
  read(editor, () =>
    $getRoot()
      .getChildren()
      .map((node) => node.getTextContent()),
  );

describe("plus-slash", () => {
  it("types / in a new paragraph after a block with text; cleaning removes only that paragraph", () => {
    const { editor, keys } = page("one", "two");
    edit(() => $plusInsertSlash(editor, keys[0]!), editor);
    expect(texts(editor)).toEqual(["one", "/", "two"]);
    expect(getPlusSlash(editor)?.created).toBe(true);
    edit(() => $cleanPlusSlash(editor, false), editor);
    expect(texts(editor)).toEqual(["one", "two"]);
    expect(getPlusSlash(editor)).toBeNull();
  });

  it("keeps the paragraph but clears the / when closing with the caret in it", () => {
    const { editor, keys } = page("one");
    edit(() => $plusInsertSlash(editor, keys[0]!), editor);
    edit(() => $cleanPlusSlash(editor, true), editor);
    expect(texts(editor)).toEqual(["one", ""]);
    const caretInNew = read(editor, () => {
      const selection = $getSelection();
      const last = $getRoot().getLastChild() as ParagraphNode;
      return $isRangeSelection(selection) && selection.anchor.getNode().is(last);
    });
    expect(caretInNew).toBe(true);
  });

  it("reuses an empty paragraph and clears only its /", () => {
    const { editor, keys } = page("one", "");
    edit(() => $plusInsertSlash(editor, keys[1]!), editor);
    expect(texts(editor)).toEqual(["one", "/"]);
    expect(getPlusSlash(editor)?.created).toBe(false);
    edit(() => $cleanPlusSlash(editor, false), editor);
    expect(texts(editor)).toEqual(["one", ""]);
  });

  it("never removes text the user typed after the /", () => {
    const { editor, keys } = page("one");
    edit(() => $plusInsertSlash(editor, keys[0]!), editor);
    edit(() => {
      const last = $getRoot().getLastChild() as ParagraphNode;
      last.getFirstChild()?.remove();
      last.append($createTextNode("/my notes"));
    }, editor);
    edit(() => $cleanPlusSlash(editor, false), editor);
    expect(texts(editor)).toEqual(["one", "/my notes"]);
  });

  it("moves an open plus-slash to the next block the + is pressed on", () => {
    const { editor, keys } = page("one", "two");
    edit(() => $plusInsertSlash(editor, keys[0]!), editor);
    edit(() => $plusInsertSlash(editor, keys[1]!), editor);
    expect(texts(editor)).toEqual(["one", "two", "/"]);
  });
});

describe("choosing an entry", () => {
  const choose = (text: string, id: string) => {
    const { editor } = page("first", text);
    edit(() => {
      ($getRoot().getLastChild() as ParagraphNode).selectEnd();
      const found = $readSlashQuery();
      if (!found) throw new Error("no query");
      $removeSlashQuery(found);
      $applySlashItem(
        SLASH_ITEMS.find((item) => item.id === id)!,
        null,
      );
    }, editor);
    return editor;
  };

  it("turns an empty block and inserts after a block with text", () => {
    const turned = choose("/h1", "h1");
    expect(
      read(turned, () =>
        $getRoot()
          .getChildren()
          .map((n) => n.getType()),
      ),
    ).toEqual(["paragraph", "heading"]);
    const inserted = choose("note /head", "h1");
    expect(
      read(inserted, () =>
        $getRoot()
          .getChildren()
          .map((n) => n.getType()),
      ),
    ).toEqual(["paragraph", "paragraph", "heading"]);
    expect(texts(inserted)).toEqual(["first", "note ", ""]);
    expect(read(inserted, () => $isHeadingNode($getRoot().getLastChild()))).toBe(true);
  });

  it("puts a 3 x 3 table with a header row in place of an empty paragraph, a paragraph after it", () => {
    const editor = choose("/table", "table");
    const shape = read(editor, () => {
      const table = $getRoot().getChildAtIndex(1);
      return {
        table: $isTableNode(table) ? table.getChildrenSize() : 0,
        after: $isParagraphNode($getRoot().getLastChild()),
      };
    });
    expect(shape).toEqual({ table: 3, after: true });
  });
});
