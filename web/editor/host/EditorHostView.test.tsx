import { act, cleanup, render, waitFor } from "@testing-library/react";
import { $createParagraphNode, $createTextNode, $getRoot, type LexicalEditor } from "lexical";
import { afterEach, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { attachSharedDoc } from "../page-doc/attachSharedDoc";
import { writeNewPageDoc } from "../page-doc/newPageDoc";
import { EditorHostView, type EditorHostServices } from "./EditorHostView";

const PAGE = "0b6f3c8e-8d1e-4a5f-9a65-7a0c1d2e3f40";

function pageDoc(text: string): Y.Doc {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () => [$createParagraphNode().append($createTextNode(text))]);
  return doc;
}

function docText(doc: Y.Doc): string {
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "read");
  const text = editor.getEditorState().read(() => $getRoot().getTextContent());
  handle.dispose();
  return text;
}

function fakeServices(doc: Y.Doc) {
  const log: string[] = [];
  const services: EditorHostServices = {
    open: async () => {
      log.push("open");
      return doc;
    },
    release: async () => {
      log.push("release");
    },
    setDerived: async () => {},
    onEdited: () => {},
    openPage: () => {},
    mark: () => {},
    loadLinkPreview: async () => {
      throw new Error("offline");
    },
    importImage: async () => ({ ok: false }),
    showMessage: () => {},
    linkPage: async () => null,
  };
  return { services, log };
}

function editorIn(container: HTMLElement): LexicalEditor {
  const element = container.querySelector('[data-testid="page-editor"]');
  const editor = (element as unknown as { __lexicalEditor?: LexicalEditor })?.__lexicalEditor;
  if (!editor) throw new Error("no editor");
  return editor;
}

function typeText(editor: LexicalEditor, text: string): void {
  editor.update(
    () => {
      const paragraph = $createParagraphNode().append($createTextNode(text));
      $getRoot().append(paragraph);
    },
    { discrete: true },
  );
}

const editorText = (editor: LexicalEditor) =>
  editor.getEditorState().read(() => $getRoot().getTextContent());

afterEach(cleanup);

describe("EditorHostView", () => {
  it("shows the page document once both sides are ready", async () => {
    const { services } = fakeServices(pageDoc("stored text"));
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("stored text"));
    expect(view.getByTestId("page-editor-ready")).toBeTruthy();
  });

  it("closing right after typing still writes the typing into the page before releasing it", async () => {
    const doc = pageDoc("start");
    const { services, log } = fakeServices(doc);
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("start"));
    typeText(editorIn(view.container), "last words");
    const seen: string[] = [];
    doc.on("update", () => seen.push(log.includes("release") ? "after release" : "before"));
    act(() => view.unmount());
    expect(seen).toEqual(["before"]);
    expect(docText(doc)).toBe("start\n\nlast words");
  });

  it("two hosts on one document each see the other's edits and never their own twice", async () => {
    const doc = pageDoc("shared");
    const one = render(<EditorHostView pageId={PAGE} services={fakeServices(doc).services} />);
    const two = render(<EditorHostView pageId={PAGE} services={fakeServices(doc).services} />);
    await waitFor(() => expect(editorText(editorIn(two.container))).toBe("shared"));
    typeText(editorIn(one.container), "from one");
    await waitFor(() => expect(editorText(editorIn(two.container))).toBe("shared\n\nfrom one"));
    typeText(editorIn(two.container), "from two");
    await waitFor(() =>
      expect(editorText(editorIn(one.container))).toBe("shared\n\nfrom one\n\nfrom two"),
    );
    expect(docText(doc)).toBe("shared\n\nfrom one\n\nfrom two");
  });
});
