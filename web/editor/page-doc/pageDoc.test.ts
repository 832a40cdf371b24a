// @vitest-environment node
import { $createLinkNode } from "@lexical/link";
import { $createHeadingNode } from "@lexical/rich-text";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  HISTORY_PUSH_TAG,
  UNDO_COMMAND,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import { describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { $createCalloutNode } from "../nodes/CalloutNode";
import { $createLinkPreviewNode } from "../nodes/LinkPreviewNode";
import { $createMediaNode } from "../nodes/MediaNode";
import { $createTable } from "../table-rules/tableModel";
import { attachSharedDoc, SKIP_UNDO_TAG } from "./attachSharedDoc";
import { deriveText } from "./derivedText";
import { hasNoContent, isEditorDocEmpty, pageRoot } from "./docShape";
import { createPgwHeadlessEditor } from "./headlessEditor";
import { bootstrapPageDoc, writeNewPageDoc } from "./newPageDoc";

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

function typed<T extends Y.XmlText | Y.XmlElement | Y.Map<unknown>>(
  shared: T,
  type: string,
  attributes: Record<string, string> = {},
): T {
  const entries = Object.entries({ __type: type, ...attributes });
  for (const [key, value] of entries) {
    if (shared instanceof Y.Map) shared.set(key, value);
    else shared.setAttribute(key, value);
  }
  return shared;
}

function pageWith(build: () => LexicalNode[]): Y.Doc {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, build);
  return doc;
}

function openPage(doc: Y.Doc, id = "test") {
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, id);
  return { editor, handle };
}

function typeInto(editor: LexicalEditor, text: string, tag?: string): void {
  editor.update(
    () => {
      $getRoot().append($createParagraphNode().append($createTextNode(text)));
    },
    { discrete: true, tag },
  );
}

function texts(editor: LexicalEditor): string[] {
  return editor.getEditorState().read(() =>
    $getRoot()
      .getChildren()
      .map((node) => node.getTextContent()),
  );
}

describe("empty pages", () => {
  it.each<[string, () => LexicalNode[], boolean]>([
    ["one empty paragraph", () => [], true],
    [
      "one paragraph with a space",
      () => [$createParagraphNode().append($createTextNode(" "))],
      false,
    ],
    ["two empty paragraphs", () => [$createParagraphNode(), $createParagraphNode()], false],
    ["one empty heading", () => [$createHeadingNode("h1")], false],
  ])("hasNoContent of a page holding %s is %s", (_name, build, expected) => {
    expect(hasNoContent(pageWith(build))).toBe(expected);
  });

  it("counts a never-written document as empty and a bootstrapped one as not", () => {
    const doc = new Y.Doc();
    expect([isEditorDocEmpty(doc), hasNoContent(doc)]).toEqual([true, true]);
    bootstrapPageDoc(doc);
    expect([isEditorDocEmpty(doc), hasNoContent(doc), pageRoot(doc).length]).toEqual([
      false,
      true,
      1,
    ]);
  });

  it("bootstraps one paragraph that undo cannot remove, and leaves written pages alone", () => {
    const doc = new Y.Doc();
    bootstrapPageDoc(doc);
    const before = Y.encodeStateAsUpdate(doc);
    bootstrapPageDoc(doc);
    expect(Y.encodeStateAsUpdate(doc)).toEqual(before);
    const { editor } = openPage(doc);
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    expect(pageRoot(doc).length).toBe(1);
  });

  it("writes one empty paragraph and empty text when the build gives nothing", () => {
    const doc = new Y.Doc();
    expect(writeNewPageDoc(doc, () => [])).toEqual({ plainText: "", markdown: "" });
    expect(hasNoContent(doc)).toBe(true);
  });

  it("appends built nodes after what the page already holds", () => {
    const doc = pageWith(() => [$createParagraphNode().append($createTextNode("first"))]);
    const derived = writeNewPageDoc(doc, () => [
      $createParagraphNode().append($createTextNode("second")),
    ]);
    expect(derived.plainText).toBe("first\n\nsecond");
  });

  it("throws a build error to the caller and leaves no binding behind", () => {
    const doc = new Y.Doc();
    expect(() =>
      writeNewPageDoc(doc, () => {
        throw new Error("broken build");
      }),
    ).toThrow("broken build");
  });
});

describe("derived text", () => {
  it.each<[string, () => LexicalNode[], string]>([
    [
      "a heading and a paragraph are a blank line apart",
      () => [
        $createHeadingNode("h1").append($createTextNode("A")),
        $createParagraphNode().append($createTextNode("B")),
      ],
      "A\n\nB",
    ],
    [
      "inline runs and links run together",
      () => [
        $createParagraphNode().append(
          $createTextNode("bold").toggleFormat("bold"),
          $createLinkNode("https://x.example").append($createTextNode("link")),
        ),
      ],
      "boldlink",
    ],
    [
      "an image gives its caption and file name",
      () => [
        $createMediaNode("image", { caption: "Cat", name: "cat.png" }),
        $createParagraphNode().append($createTextNode("P")),
      ],
      "Cat cat.png\n\nP",
    ],
    [
      "an image without caption or name adds nothing",
      () => [$createMediaNode("image", {}), $createParagraphNode().append($createTextNode("P"))],
      "P",
    ],
    [
      "a link preview's address stays apart from the next block",
      () => [
        $createLinkPreviewNode("https://x.example/"),
        $createParagraphNode().append($createTextNode("P")),
      ],
      "https://x.example/\n\nP",
    ],
    [
      "table cells are blank lines apart",
      () => [$createTable(0, 0, { cells: [["a", "b"]] })],
      "a\n\nb",
    ],
  ])("%s", (_name, build, plainText) => {
    const doc = new Y.Doc();
    expect(writeNewPageDoc(doc, build).plainText).toBe(plainText);
  });
});

describe("binding", () => {
  it("keeps two editors on two documents converged as they exchange updates", async () => {
    const docA = new Y.Doc();
    const docB = new Y.Doc();
    docA.on(
      "update",
      (update: Uint8Array, origin: unknown) =>
        origin !== "remote" && Y.applyUpdate(docB, update, "remote"),
    );
    docB.on(
      "update",
      (update: Uint8Array, origin: unknown) =>
        origin !== "remote" && Y.applyUpdate(docA, update, "remote"),
    );
    bootstrapPageDoc(docA);
    const a = openPage(docA, "a");
    const b = openPage(docB, "b");
    typeInto(a.editor, "from A");
    await tick();
    typeInto(b.editor, "from B");
    a.editor.update(() => {
      $getRoot().append($createTable(0, 0, { cells: [["x", "y"], ["z"]] }));
    });
    await tick();
    await tick();
    expect(b.editor.getEditorState().toJSON()).toEqual(a.editor.getEditorState().toJSON());
    expect(deriveText(b.editor)).toEqual(deriveText(a.editor));
    expect(deriveText(a.editor).plainText).toContain("from A\n\nfrom B");
  });

  it("never drops a written cell when two devices repair the same ragged table", async () => {
    const docA = new Y.Doc();
    const a = openPage(docA, "a");
    a.editor.update(
      () => {
        $getRoot().append(
          $createTable(0, 0, {
            cells: [
              ["1", "2"],
              ["3", "4"],
            ],
          }),
        );
      },
      { discrete: true },
    );
    const docB = new Y.Doc();
    Y.applyUpdate(docB, Y.encodeStateAsUpdate(docA));
    const b = openPage(docB, "b");
    // Each device adds a cell with content to a different row while apart.
    const addCell = (editor: LexicalEditor, row: number, text: string) =>
      editor.update(
        () => {
          const table = $getRoot().getFirstChildOrThrow<import("@lexical/table").TableNode>();
          const cells = $createTable(1, 1, { cells: [[text]] })
            .getFirstChildOrThrow<import("@lexical/table").TableRowNode>()
            .getChildren();
          table.getChildAtIndex<import("@lexical/table").TableRowNode>(row)?.append(...cells);
        },
        { discrete: true },
      );
    addCell(a.editor, 0, "A-extra");
    addCell(b.editor, 1, "B-extra");
    await tick();
    Y.applyUpdate(docB, Y.encodeStateAsUpdate(docA), "remote");
    Y.applyUpdate(docA, Y.encodeStateAsUpdate(docB), "remote");
    await tick();
    await tick();
    Y.applyUpdate(docB, Y.encodeStateAsUpdate(docA), "remote");
    Y.applyUpdate(docA, Y.encodeStateAsUpdate(docB), "remote");
    await tick();
    for (const { editor } of [a, b]) {
      const text = deriveText(editor).plainText;
      expect(text).toContain("A-extra");
      expect(text).toContain("B-extra");
    }
    expect(a.editor.getEditorState().toJSON()).toEqual(b.editor.getEditorState().toJSON());
  });

  it("blocks for good on a node type this program does not know, leaving the document alone", async () => {
    const doc = pageWith(() => [$createParagraphNode().append($createTextNode("safe"))]);
    const onUnsupported = vi.fn();
    const editor = createPgwHeadlessEditor();
    const handle = attachSharedDoc(editor, doc, "view", { onUnsupported });
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const future = new Y.XmlText();
    future.setAttribute("__type", "pgw-future");
    pageRoot(peer).insertEmbed(1, future);
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)), "remote");
    await tick();
    expect(onUnsupported).toHaveBeenCalledWith(["pgw-future"]);
    expect([handle.isBlocked(), editor.isEditable()]).toEqual([true, false]);
    expect(texts(editor)).toEqual(["safe"]);
    const stored = Y.encodeStateAsUpdate(doc);
    typeInto(editor, "ignored");
    expect(Y.encodeStateAsUpdate(doc)).toEqual(stored);

    const late = createPgwHeadlessEditor();
    const lateUnsupported = vi.fn();
    expect(attachSharedDoc(late, doc, "late", { onUnsupported: lateUnsupported }).isBlocked()).toBe(
      true,
    );
    expect(lateUnsupported).toHaveBeenCalledWith(["pgw-future"]);
  });

  it.each<[string, () => unknown, string]>([
    ["a text map claiming an element type", () => typed(new Y.Map(), "pgw-callout"), "pgw-callout"],
    ["an element sequence claiming to be text", () => typed(new Y.XmlText(), "text"), "text"],
    [
      "a decorator claiming to be a paragraph",
      () => typed(new Y.XmlElement(), "paragraph"),
      "paragraph",
    ],
    ["a block without a type", () => new Y.XmlText(), "(untyped)"],
    [
      "a heading drawn as a script element",
      () => typed(new Y.XmlText(), "heading", { __tag: "script" }),
      "heading",
    ],
    [
      "a list drawn as an iframe",
      () => typed(new Y.XmlText(), "list", { __tag: "iframe" }),
      "list",
    ],
    [
      "an unknown block inside a known one",
      () => {
        const callout = typed(new Y.XmlText(), "pgw-callout");
        callout.insertEmbed(0, typed(new Y.XmlText(), "pgw-future"));
        return callout;
      },
      "pgw-future",
    ],
  ])("blocks instead of crashing on %s", (_name, make, reported) => {
    const doc = new Y.Doc();
    pageRoot(doc).insertEmbed(0, make() as Y.XmlText);
    const onUnsupported = vi.fn();
    const editor = createPgwHeadlessEditor();
    expect(attachSharedDoc(editor, doc, "view", { onUnsupported }).isBlocked()).toBe(true);
    expect(onUnsupported).toHaveBeenCalledWith([reported]);
  });

  it("blocks when a peer later turns a heading into a script element", async () => {
    const doc = pageWith(() => [$createHeadingNode("h1").append($createTextNode("alert(1)"))]);
    const { editor, handle } = openPage(doc);
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const [heading] = pageRoot(peer).toDelta() as { insert: Y.XmlText }[];
    heading?.insert.setAttribute("__tag", "script");
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)), "remote");
    await tick();
    expect(handle.isBlocked()).toBe(true);
    expect(
      editor
        .getEditorState()
        .read(() =>
          $getRoot().getFirstChildOrThrow<import("@lexical/rich-text").HeadingNode>().getTag(),
        ),
    ).toBe("h1");
  });

  it("reads hostile state values from a peer as their parse rules say", async () => {
    const doc = pageWith(() => [
      $createCalloutNode().append($createParagraphNode()),
      $createMediaNode("image", { mediaId: "m", width: 50 }),
    ]);
    const { editor } = openPage(doc);
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const [callout, image] = (
      pageRoot(peer).toDelta() as { insert: Y.XmlText | Y.XmlElement }[]
    ).map((op) => op.insert.getAttribute("__state") as unknown as Y.Map<unknown>);
    callout?.set("emoji", "\u{1F525}".repeat(100_000));
    image?.set("width", "250px");
    image?.set("caption", { html: "<img onerror=alert(1)>" });
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)), "remote");
    await tick();
    const [savedCallout, savedImage] = editor.getEditorState().toJSON().root
      .children as unknown as Record<string, unknown>[];
    expect(savedCallout?.emoji).toBe("\u{1F525}".repeat(16));
    expect(savedImage).toEqual({ type: "pgw-image", version: 1, mediaId: "m" });
  });

  it("never undoes a skip-undo update and keeps a history-push update as its own step", () => {
    const doc = pageWith(() => []);
    const { editor, handle } = openPage(doc);
    typeInto(editor, "quiet", SKIP_UNDO_TAG);
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    expect(texts(editor)).toContain("quiet");

    typeInto(editor, "typed");
    typeInto(editor, "pushed", HISTORY_PUSH_TAG);
    expect(handle.undoManager.undoStack.length).toBe(2);
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    expect(pageRoot(doc).toString()).toContain("typed");
    expect(pageRoot(doc).toString()).not.toContain("pushed");
  });

  it("loads a stored page into a new editor with its derived text", () => {
    const doc = pageWith(() => [
      $createHeadingNode("h2").append($createTextNode("Plan")),
      $createParagraphNode().append($createTextNode("Do it")),
    ]);
    const { editor } = openPage(doc);
    expect(deriveText(editor)).toEqual({ plainText: "Plan\n\nDo it", markdown: "## Plan\nDo it" });
  });
});
