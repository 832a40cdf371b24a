// @vitest-environment node
import {
  $createParagraphNode,
  $createTabNode,
  $createTextNode,
  $getRoot,
  $isTextNode,
  type LexicalEditor,
} from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { $markdownPasteNodes } from "../paste/markdownPasteBlocks";
import { $exportMarkdown } from "../markdown/markdownExport";
import { MARKDOWN_TRANSFORMERS } from "../markdown/markdownTransformers";
import { edit, read, rootJSON } from "../test-support/editorHarness";
import { attachSharedDoc } from "./attachSharedDoc";
import { pageRoot } from "./docShape";
import { createPgwHeadlessEditor } from "./headlessEditor";
import { writeNewPageDoc } from "./newPageDoc";

const EVERY_KIND = [
  "# Heading one\n\n## Heading two\n\n### Heading three",
  "Prose with **bold**, *italic*, ~~struck~~, `code` and a [link](https://a.example/x).",
  "- bullet\n    - nested bullet\n- [x] done\n- [ ] open\n\n1. one\n2. two\n\n7. starts at seven",
  "> a quote\n\n```ts\nconst x = 1;\n```\n\n---",
  "| head | cells |\n| --- | --- |\n| a | b |",
].join("\n\n");

// The framework's Markdown import notes list markers and code fences as node states its binding
// writes but that a reader keeps only as states of unknown kind; that holds with or without
// default properties left out, so the comparison leaves them aside.
function content(editor: LexicalEditor): unknown {
  return JSON.parse(
    JSON.stringify(rootJSON(editor), (key, value: unknown) =>
      key === "$" ? undefined : (value as unknown),
    ),
  );
}

function reopened(doc: Y.Doc): LexicalEditor {
  const copy = new Y.Doc();
  Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
  const editor = createPgwHeadlessEditor();
  attachSharedDoc(editor, copy, "reopen");
  return editor;
}

function written(build: () => void): { doc: Y.Doc; editor: LexicalEditor } {
  const doc = new Y.Doc();
  const editor = createPgwHeadlessEditor();
  attachSharedDoc(editor, doc, "write");
  edit(build, editor);
  return { doc, editor };
}

describe("new blocks in the page document", () => {
  it.each([
    ["every Markdown block kind", () => $getRoot().append(...$markdownPasteNodes(EVERY_KIND))],
    [
      "a tab, whose detail differs from a text's",
      () =>
        $getRoot().append(
          $createParagraphNode().append(
            $createTextNode("a"),
            $createTabNode(),
            $createTextNode("b"),
          ),
        ),
    ],
  ])("read back exactly as written: %s", (_, build) => {
    const { doc, editor } = written(build);
    expect(content(reopened(doc))).toEqual(content(editor));
  });

  it("store only the properties that differ from their type's starting values", () => {
    const { doc } = written(() =>
      $getRoot().append($createParagraphNode().append($createTextNode("plain"))),
    );
    const [paragraph] = pageRoot(doc).toDelta() as { insert: Y.XmlText }[];
    expect(paragraph?.insert.getAttributes()).toEqual({ __type: "paragraph" });
    const [text] = paragraph?.insert.toDelta() as { insert: Y.Map<unknown> }[];
    expect(Object.fromEntries(text?.insert.entries() ?? [])).toEqual({ __type: "text" });
  });

  it.each([
    ["- a\n- b", undefined],
    ["* a\n* b", "*"],
  ])("store a list's marker only when it is not the usual one: %s", (markdown, stored) => {
    const { doc } = written(() => $getRoot().append(...$markdownPasteNodes(markdown)));
    const [list] = pageRoot(doc).toDelta() as { insert: Y.XmlText }[];
    const states = list?.insert.getAttribute("__state") as unknown as Y.Map<unknown>;
    expect(states.get("mdListMarker")).toBe(stored);
    const exported = read(reopened(doc), () => $exportMarkdown(MARKDOWN_TRANSFORMERS));
    expect(exported).toBe(markdown);
  });

  it("still write a property set back to its starting value", () => {
    const { doc, editor } = written(() =>
      $getRoot().append(
        $createParagraphNode().append($createTextNode("bold").toggleFormat("bold")),
      ),
    );
    edit(() => {
      const text = $getRoot().getFirstDescendant();
      if ($isTextNode(text)) text.toggleFormat("bold");
    }, editor);
    expect(rootJSON(reopened(doc))).toEqual(rootJSON(editor));
  });

  it("leave the shared types of other documents untouched once written", () => {
    const doc = new Y.Doc();
    writeNewPageDoc(doc, () => [$createParagraphNode()]);
    const map = new Y.Map<unknown>();
    map.set("__format", 0);
    expect(map.get("__format")).toBe(undefined);
    doc.getArray("other").push([map]);
    expect(map.get("__format")).toBe(0);
  });
});
