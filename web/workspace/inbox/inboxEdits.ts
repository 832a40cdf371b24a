import {
  $createParagraphNode,
  $getRoot,
  $isElementNode,
  $parseSerializedNode,
  type LexicalEditor,
  type LexicalNode,
  type SerializedLexicalNode,
} from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../../editor/page-doc/attachSharedDoc";
import { deriveText } from "../../editor/page-doc/derivedText";
import { createPgwHeadlessEditor } from "../../editor/page-doc/headlessEditor";
import { LOAD_ORIGIN } from "../origins";
import {
  $getInboxMark,
  $itemStates,
  $setInboxMark,
  $setItemState,
  stripInboxJson,
} from "./inboxMarks";
import { $isEmptyParagraph, $itemRange } from "./inboxItems";

/** An edit of a page document: only the edit's update, and the page's new text forms. */
export interface InboxChange {
  update: Uint8Array;
  plainText: string;
  markdown: string;
}

interface WorkingCopy {
  editor: LexicalEditor;
  change(): InboxChange;
}

/** Loads a page state into a throwaway document and editor, runs the work, and always releases both. */
async function withWorkingCopy<T>(state: Uint8Array, work: (copy: WorkingCopy) => T): Promise<T> {
  const doc = new Y.Doc();
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "inbox");
  try {
    if (state.length > 2) Y.applyUpdate(doc, state, LOAD_ORIGIN);
    const loaded = Y.encodeStateVector(doc);
    // The binding fills the editor from the document asynchronously.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return work({
      editor,
      change: () => ({ update: Y.encodeStateAsUpdate(doc, loaded), ...deriveText(editor) }),
    });
  } finally {
    handle.dispose();
    doc.destroy();
  }
}

/** Runs one discrete edit; an edit that reports false gives no change. */
function editOnce(copy: WorkingCopy, edit: () => boolean): InboxChange | null {
  let changed = false;
  copy.editor.update(() => void (changed = edit()), { discrete: true });
  return changed ? copy.change() : null;
}

/** Removes a page's lone empty paragraph, so an item replaces it rather than following it. */
function $dropLoneEmptyParagraph(keepMarked: boolean): void {
  const blocks = $getRoot().getChildren();
  const only = blocks[0];
  if (blocks.length !== 1 || !$isEmptyParagraph(only)) return;
  if (keepMarked && only && $getInboxMark(only)) return;
  only?.remove();
}

/**
 * A block from its saved form. States read from saved JSON stay unparsed until first read, and the
 * document binding only writes parsed ones, so the inbox states are read and set again here.
 */
function $parseBlock(block: SerializedLexicalNode): LexicalNode {
  const node = $parseSerializedNode(block);
  const mark = $getInboxMark(node);
  if (mark) $setInboxMark(node, mark);
  $setItemState(node, $itemStates(node));
  return node;
}

function $fillIfEmpty(): void {
  const root = $getRoot();
  if (root.getChildrenSize() === 0) root.append($createParagraphNode());
}

/** The saved form of a block with everything inside it, as the editor stores it. */
export function $savedBlock(node: LexicalNode): SerializedLexicalNode {
  const json = node.exportJSON();
  if ($isElementNode(node))
    (json as SerializedLexicalNode & { children: SerializedLexicalNode[] }).children = node
      .getChildren()
      .map($savedBlock);
  return json;
}

/** Appends one inbox item made by `makeNodes`. */
export function buildAppendItem(
  state: Uint8Array,
  makeNodes: () => LexicalNode[],
): Promise<InboxChange | null> {
  return withWorkingCopy(state, (copy) =>
    editOnce(copy, () => {
      $dropLoneEmptyParagraph(true);
      $getRoot().append(...makeNodes());
      return true;
    }),
  );
}

/** Sets the snooze or done time on an item's first block; null when the item is not there. */
export function buildPatchItem(
  state: Uint8Array,
  itemId: string,
  states: { snoozedUntil?: string | null; doneAt?: string | null },
): Promise<InboxChange | null> {
  return withWorkingCopy(state, (copy) =>
    editOnce(copy, () => {
      const range = $itemRange(itemId);
      const first = range?.nodes[0];
      if (!first) return false;
      $setItemState(first, states);
      return true;
    }),
  );
}

function isEmptyParagraphJson(block: SerializedLexicalNode): boolean {
  const children = (block as { children?: unknown[] }).children;
  return block.type === "paragraph" && (!children || children.length === 0);
}

/** What taking an item out of the inbox gives: the change, its saved blocks, and where it stood. */
export interface TakenItem {
  change: InboxChange;
  original: SerializedLexicalNode[];
  blocks: SerializedLexicalNode[];
  index: number;
}

/** Removes an item, returning its blocks without inbox marks or trailing empty paragraphs. */
export function buildTakeItem(state: Uint8Array, itemId: string): Promise<TakenItem | null> {
  return withWorkingCopy(state, (copy) => {
    let taken: Omit<TakenItem, "change"> | null = null;
    const change = editOnce(copy, () => {
      const range = $itemRange(itemId);
      if (!range) return false;
      const original = range.nodes.map($savedBlock);
      const blocks = original.map((block) => stripInboxJson(block));
      while (
        blocks.length > 1 &&
        isEmptyParagraphJson(blocks[blocks.length - 1] as SerializedLexicalNode)
      )
        blocks.pop();
      if (blocks.length === 1 && isEmptyParagraphJson(blocks[0] as SerializedLexicalNode))
        blocks.pop();
      for (const node of range.nodes) node.remove();
      $fillIfEmpty();
      taken = { original, blocks, index: range.index };
      return true;
    });
    return change && taken ? { change, ...(taken as Omit<TakenItem, "change">) } : null;
  });
}

/** Inserts saved blocks before the top-level block at the index, or at the end. */
export function buildInsertItem(
  state: Uint8Array,
  blocks: readonly SerializedLexicalNode[],
  index: number,
): Promise<InboxChange | null> {
  return withWorkingCopy(state, (copy) =>
    editOnce(copy, () => {
      $dropLoneEmptyParagraph(false);
      const nodes = blocks.map($parseBlock);
      const before = $getRoot().getChildAtIndex(Math.max(0, Math.trunc(index)));
      if (before) for (const node of nodes) before.insertBefore(node);
      else $getRoot().append(...nodes);
      return nodes.length > 0;
    }),
  );
}

/** Appends saved blocks without their inbox marks; null for no blocks. */
export function buildAppendBlocks(
  state: Uint8Array,
  blocks: readonly SerializedLexicalNode[],
): Promise<{ change: InboxChange; appended: SerializedLexicalNode[] } | null> {
  if (blocks.length === 0) return Promise.resolve(null);
  return withWorkingCopy(state, (copy) => {
    let appended: SerializedLexicalNode[] = [];
    const change = editOnce(copy, () => {
      $dropLoneEmptyParagraph(false);
      const nodes = blocks.map((block) => $parseSerializedNode(stripInboxJson(block)));
      $getRoot().append(...nodes);
      appended = nodes.map($savedBlock);
      return true;
    });
    return change ? { change, appended } : null;
  });
}

/** Removes the last run of top-level blocks that matches the given saved blocks; null when none does. */
export function buildRemoveBlocks(
  state: Uint8Array,
  blocks: readonly SerializedLexicalNode[],
): Promise<InboxChange | null> {
  if (blocks.length === 0) return Promise.resolve(null);
  const wanted = blocks.map((block) => JSON.stringify(block));
  return withWorkingCopy(state, (copy) =>
    editOnce(copy, () => {
      const nodes = $getRoot().getChildren();
      const saved = nodes.map((node) => JSON.stringify($savedBlock(node)));
      for (let start = saved.length - wanted.length; start >= 0; start--) {
        if (!wanted.every((text, i) => saved[start + i] === text)) continue;
        for (const node of nodes.slice(start, start + wanted.length)) node.remove();
        $fillIfEmpty();
        return true;
      }
      return false;
    }),
  );
}

/** Reads something out of a page state's editor form. */
export function readDoc<T>(state: Uint8Array, read: () => T): Promise<T> {
  return withWorkingCopy(state, (copy) => copy.editor.getEditorState().read(read));
}
