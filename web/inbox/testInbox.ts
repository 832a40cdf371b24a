import { $createParagraphNode, $createTextNode, $getRoot, type LexicalNode } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../editor/page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../editor/page-doc/headlessEditor";
import { readDoc } from "../workspace/inbox/inboxEdits";
import {
  $getInboxMark,
  $setInboxMark,
  $setItemState,
  type InboxMark,
} from "../workspace/inbox/inboxMarks";
import type { InboxDocService } from "./inboxSession";

/** A paragraph as tests describe it: its text, mark and item times. */
export interface TestBlock {
  text?: string;
  mark?: Partial<InboxMark> & { id: string };
  snoozedUntil?: string;
  doneAt?: string;
}

export function $testBlock(block: TestBlock): LexicalNode {
  const paragraph = $createParagraphNode();
  if (block.text) paragraph.append($createTextNode(block.text));
  if (block.mark) $setInboxMark(paragraph, { at: "", src: "share", ...block.mark });
  $setItemState(paragraph, { snoozedUntil: block.snoozedUntil, doneAt: block.doneAt });
  return paragraph;
}

/** Writes the blocks into a document the way the page editor does. */
export async function fillDoc(doc: Y.Doc, blocks: TestBlock[]): Promise<void> {
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "test");
  await new Promise((resolve) => setTimeout(resolve, 0));
  editor.update(
    () =>
      $getRoot()
        .clear()
        .append(...blocks.map($testBlock)),
    { discrete: true },
  );
  handle.dispose();
}

/** The page's blocks as "text#id". */
export function outline(doc: Y.Doc): Promise<string[]> {
  return readDoc(Y.encodeStateAsUpdate(doc), () =>
    $getRoot()
      .getChildren()
      .map((node) => {
        const id = $getInboxMark(node)?.id;
        return node.getTextContent() + (id ? `#${id}` : "");
      }),
  );
}

/** An in-memory document service that counts opens and releases. */
export function memoryDocs(): InboxDocService & {
  docs: Map<string, Y.Doc>;
  refs: Map<string, number>;
} {
  const docs = new Map<string, Y.Doc>();
  const refs = new Map<string, number>();
  const docOf = (id: string) => {
    let doc = docs.get(id);
    if (!doc) docs.set(id, (doc = new Y.Doc()));
    return doc;
  };
  return {
    docs,
    refs,
    open: async (id) => {
      refs.set(id, (refs.get(id) ?? 0) + 1);
      return docOf(id);
    },
    release: async (id) => {
      refs.set(id, (refs.get(id) ?? 0) - 1);
    },
    setDerived: async () => {},
    fetchDoc: async () => "ok",
  };
}
