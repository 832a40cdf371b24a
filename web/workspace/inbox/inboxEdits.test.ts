// @vitest-environment node
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  type LexicalNode,
  type SerializedLexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { attachSharedDoc } from "../../editor/page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../../editor/page-doc/headlessEditor";
import {
  buildAppendBlocks,
  buildAppendItem,
  buildInsertItem,
  buildPatchItem,
  buildRemoveBlocks,
  buildTakeItem,
  readDoc,
  $savedBlock,
} from "./inboxEdits";
import { $emptyNoteItem, $itemRange } from "./inboxItems";
import { $getInboxMark, $setInboxMark, type InboxMark } from "./inboxMarks";

type Block = { text?: string; mark?: Partial<InboxMark> & { id: string } };

function $block({ text, mark }: Block): LexicalNode {
  const paragraph = $createParagraphNode();
  if (text) paragraph.append($createTextNode(text));
  if (mark) $setInboxMark(paragraph, { at: "", src: "share", ...mark });
  return paragraph;
}

/** The stored state of a page holding the given paragraphs. */
async function pageState(blocks: Block[]): Promise<Uint8Array> {
  const doc = new Y.Doc();
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "test");
  editor.update(() => $getRoot().append(...blocks.map($block)), { discrete: true });
  handle.dispose();
  return Y.encodeStateAsUpdate(doc);
}

/** The page's blocks as "text#id" after applying the change to the state. */
async function outline(state: Uint8Array, update?: Uint8Array): Promise<string[]> {
  const doc = new Y.Doc();
  Y.applyUpdate(doc, state);
  if (update) Y.applyUpdate(doc, update);
  return readDoc(Y.encodeStateAsUpdate(doc), () =>
    $getRoot()
      .getChildren()
      .map((node) => {
        const id = $getInboxMark(node)?.id;
        return node.getTextContent() + (id ? `#${id}` : "");
      }),
  );
}

const item = (id: string, text = "") => ({ text, mark: { id } });

describe("item ranges", () => {
  it.each([
    ["an item runs to the next new mark", "b", [3, 2]],
    ["a repeated id does not end an item", "a", [0, 3]],
    ["lead is empty when the page starts with an item", "lead", null],
    ["an unknown item", "zz", null],
  ])("%s", async (_name, id, expected) => {
    const state = await pageState([
      item("a", "one"),
      { text: "two" },
      item("a", "again"),
      item("b", "three"),
      { text: "four" },
    ]);
    const range = await readDoc(state, () => {
      const found = $itemRange(id);
      return found && [found.index, found.nodes.length];
    });
    expect(range).toEqual(expected);
  });

  it("finds lead blocks before the first item, and a lone empty note item", async () => {
    const state = await pageState([
      { text: "intro" },
      item("n1"),
      { text: "x" },
      { mark: { id: "n2", src: "note" } },
    ]);
    expect(await readDoc(state, () => $itemRange("lead")?.nodes.length)).toBe(1);
    expect(await readDoc(state, $emptyNoteItem)).toBe("n2");
  });
});

describe("the empty note item a new note reuses", () => {
  const note = (id: string, text = "") => ({ text, mark: { id, src: "note" as const } });
  it.each<[string, Block[], string | null]>([
    ["a lone empty note", [item("a", "x"), note("n")], "n"],
    ["an empty note followed by a block of its own", [note("n"), { text: "more" }], null],
    ["an empty note followed by a new item", [note("n"), item("b", "y")], "n"],
    ["a copy of a note item's mark with content before it", [note("n", "typed"), note("n")], null],
    [
      "an empty note whose next block repeats an earlier mark",
      [item("a", "x"), note("n"), item("a")],
      null,
    ],
    ["a note marked as the lead", [note("lead")], null],
  ])("%s", async (_name, blocks, expected) => {
    expect(await readDoc(await pageState(blocks), $emptyNoteItem)).toBe(expected);
  });
});

describe("inbox document edits", () => {
  it("replaces a lone empty paragraph when appending, but keeps a marked one", async () => {
    const make = () => [$block(item("new", "hello"))];
    const blank = await pageState([{}]);
    expect(await outline(blank, (await buildAppendItem(blank, make))?.update)).toEqual([
      "hello#new",
    ]);
    const marked = await pageState([item("old")]);
    expect(await outline(marked, (await buildAppendItem(marked, make))?.update)).toEqual([
      "#old",
      "hello#new",
    ]);
  });

  it("takes the only item, leaving one empty paragraph and returning blocks without marks", async () => {
    const state = await pageState([item("a", "keep"), {}, {}]);
    const taken = await buildTakeItem(state, "a");
    expect(taken?.index).toBe(0);
    expect(taken?.original).toHaveLength(3);
    expect(taken?.blocks).toHaveLength(1);
    expect(JSON.stringify(taken?.blocks)).not.toContain("pgwInbox");
    expect(await outline(state, taken?.change.update)).toEqual([""]);
    const emptyItem = await pageState([item("e")]);
    expect((await buildTakeItem(emptyItem, "e"))?.blocks).toEqual([]);
  });

  it("gives nothing for an item no block carries", async () => {
    const state = await pageState([item("a", "x")]);
    expect(
      await buildPatchItem(state, "missing", { doneAt: "2026-12-15T10:00:00.000Z" }),
    ).toBeNull();
    expect(await buildTakeItem(state, "missing")).toBeNull();
  });

  it("removes the later of two matching runs", async () => {
    const state = await pageState([
      { text: "x" },
      { text: "y" },
      { text: "x" },
      { text: "y" },
      { text: "z" },
    ]);
    const run = await readDoc(state, () => $getRoot().getChildren().slice(0, 2).map($savedBlock));
    const change = await buildRemoveBlocks(state, run);
    expect(await outline(state, change?.update)).toEqual(["x", "y", "z"]);
    expect(await buildRemoveBlocks(state, [])).toBeNull();
  });

  it("inserts and appends saved blocks, dropping their marks when appending", async () => {
    const state = await pageState([{ text: "a" }, { text: "c" }]);
    const saved = await readDoc(await pageState([item("m", "b")]), () =>
      $getRoot().getChildren().map($savedBlock),
    );
    expect(await outline(state, (await buildInsertItem(state, saved, 1))?.update)).toEqual([
      "a",
      "b#m",
      "c",
    ]);
    const appended = await buildAppendBlocks(state, saved);
    expect(await outline(state, appended?.change.update)).toEqual(["a", "c", "b"]);
    expect(JSON.stringify(appended?.appended)).not.toContain("pgwInbox");
  });

  it("changes hold only the edit, so they merge into a document that moved on meanwhile", async () => {
    const state = await pageState([item("a", "first")]);
    const patch = await buildPatchItem(state, "a", { snoozedUntil: "2026-12-20T09:00:00.000Z" });
    const live = new Y.Doc();
    Y.applyUpdate(live, state);
    const editor = createPgwHeadlessEditor();
    const handle = attachSharedDoc(editor, live, "live");
    await new Promise((resolve) => setTimeout(resolve, 0));
    editor.update(() => $getRoot().append($block({ text: "typed meanwhile" })), { discrete: true });
    handle.dispose();
    Y.applyUpdate(live, patch?.update ?? new Uint8Array());
    expect(await outline(Y.encodeStateAsUpdate(live))).toEqual(["first#a", "typed meanwhile"]);
    expect(patch?.derived().plainText).toBe("first");
    const blocks: SerializedLexicalNode[] = await readDoc(Y.encodeStateAsUpdate(live), () =>
      $getRoot().getChildren().map($savedBlock),
    );
    expect(JSON.stringify(blocks[0])).toContain("2026-12-20T09:00:00.000Z");
  });
});
