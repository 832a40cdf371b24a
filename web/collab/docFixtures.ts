import { $createLinkNode } from "@lexical/link";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isTextNode,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import * as Y from "yjs";
import { attachSharedDoc, type BindingHandle } from "../editor/page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../editor/page-doc/headlessEditor";
import { $createMediaNode } from "../editor/nodes/MediaNode";
import type { ForkDocs } from "./suggestOverlay";

/** A block of a fixture: a paragraph's text, a link inside a paragraph, or an image. */
export type FixtureBlock = string | { before: string; link: string; after: string } | "[image]";

/** Builds one top-level node of a fixture. */
export function $fixtureNode(block: FixtureBlock): LexicalNode {
  if (block === "[image]") return $createMediaNode("image", {});
  const paragraph = $createParagraphNode();
  if (typeof block === "string") {
    if (block !== "") paragraph.append($createTextNode(block));
    return paragraph;
  }
  paragraph.append($createTextNode(block.before));
  paragraph.append($createLinkNode("https://example.com").append($createTextNode(block.link)));
  paragraph.append($createTextNode(block.after));
  return paragraph;
}

/** An editor bound to a page document, as the page editor binds it. */
export interface BoundEditor {
  editor: LexicalEditor;
  doc: Y.Doc;
  handle: BindingHandle;
}

/** A headless editor on a new page document (or on a copy of `from`). */
export function boundEditor(from?: Y.Doc): BoundEditor {
  const doc = new Y.Doc();
  if (from) Y.applyUpdate(doc, Y.encodeStateAsUpdate(from));
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "fixture");
  return { editor, doc, handle };
}

/** Replaces the page's content with the given blocks. */
export function setBlocks(editor: LexicalEditor, blocks: FixtureBlock[]): void {
  editor.update(
    () => {
      const root = $getRoot();
      root.clear();
      for (const block of blocks) root.append($fixtureNode(block));
    },
    { discrete: true },
  );
}

/** A page and a fork of it, as a suggesting editor holds them. */
export function forkDocs(base: BoundEditor, fork: BoundEditor): ForkDocs {
  return {
    base: base.doc,
    fork: fork.doc,
    binding: fork.handle.binding,
    undoManager: fork.handle.undoManager,
  };
}

/** Types at the end of the first line as a person does, leaving the caret after the text. */
export function typeAtEnd(page: BoundEditor, text: string): void {
  page.editor.update(
    () => {
      const block = $getRoot().getFirstChild();
      const node = $isElementNode(block) ? block.getLastDescendant() : null;
      if ($isTextNode(node)) node.select().insertText(text);
    },
    { discrete: true },
  );
}

/** The first line's text with the caret drawn as "|", or null when the caret is not in it. */
export function lineWithCaret(page: BoundEditor): string | null {
  return page.editor.getEditorState().read(() => {
    const selection = $getSelection();
    const block = $getRoot().getFirstChild();
    if (!$isRangeSelection(selection) || !$isElementNode(block)) return null;
    const line = block.getTextContent();
    let offset = 0;
    for (const text of block.getAllTextNodes()) {
      if (text.is(selection.anchor.getNode())) {
        const at = offset + selection.anchor.offset;
        return `${line.slice(0, at)}|${line.slice(at)}`;
      }
      offset += text.getTextContentSize();
    }
    return null;
  });
}
