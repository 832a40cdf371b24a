import { $getRoot, $parseSerializedNode, type SerializedLexicalNode } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../../../web/editor/page-doc/attachSharedDoc.js";
import { registerReminderState } from "../../../web/editor/inline/reminderToken.js";
import { createPgwHeadlessEditor } from "../../../web/editor/page-doc/headlessEditor.js";
import type { EditorStateJson, JsonNode } from "../../../web/page/versions/editorJson.js";

/** A page document the page editor cannot read (a node type it does not know). */
export class UnreadablePageError extends Error {
  override readonly name = "UnreadablePageError";
}

/** A page document held in a headless page editor, read and changed through it. */
export interface LoadedPage {
  /** The page's saved editor state. */
  read(): EditorStateJson;
  /**
   * The change that turns the page into the given content, made by a client of its own on top
   * of the loaded state: blocks both share at the start and end stay untouched, so edits made
   * to them meanwhile on other devices survive. Null when the content is already there.
   */
  changeTo(target: EditorStateJson): Uint8Array | null;
  dispose(): void;
}

/** Loads a page document's full state into a headless page editor. */
export function loadPage(state: Uint8Array): LoadedPage {
  const doc = new Y.Doc();
  if (state.length > 0) Y.applyUpdate(doc, state);
  const editor = createPgwHeadlessEditor();
  registerReminderState(editor);
  let handle: ReturnType<typeof attachSharedDoc>;
  try {
    handle = attachSharedDoc(editor, doc, "version", {
      onUnsupported: (types) => {
        throw new UnreadablePageError(`Unknown node types: ${types.join(", ")}`);
      },
    });
  } catch (error) {
    doc.destroy();
    throw error;
  }
  // Read once per state the editor holds; a change made through it starts a new one.
  let current: EditorStateJson | null = null;
  const read = () => (current ??= editor.getEditorState().toJSON() as unknown as EditorStateJson);
  return {
    read,
    changeTo(target) {
      // Only what the editor writes from here on; a removal alone leaves the state vector as is.
      const written: Uint8Array[] = [];
      const collect = (update: Uint8Array) => written.push(update);
      doc.on("update", collect);
      try {
        replaceBlocks(editor, read().root.children ?? [], target.root.children ?? []);
      } finally {
        doc.off("update", collect);
        current = null;
      }
      if (written.length === 0) return null;
      return written.length === 1 ? written[0]! : Y.mergeUpdates(written);
    },
    dispose() {
      handle.dispose();
      doc.destroy();
    },
  };
}

function replaceBlocks(
  editor: ReturnType<typeof createPgwHeadlessEditor>,
  present: readonly JsonNode[],
  wanted: readonly JsonNode[],
): void {
  // Both sides come from the editor's own saved form, so equal blocks serialise alike.
  const same = (a: JsonNode | undefined, b: JsonNode | undefined) =>
    a !== undefined && b !== undefined && JSON.stringify(a) === JSON.stringify(b);
  let start = 0;
  while (start < present.length && start < wanted.length && same(present[start], wanted[start]))
    start++;
  let tail = 0;
  while (
    tail < present.length - start &&
    tail < wanted.length - start &&
    same(present[present.length - 1 - tail], wanted[wanted.length - 1 - tail])
  ) {
    tail++;
  }
  if (start === present.length && start === wanted.length) return;
  editor.update(
    () => {
      const root = $getRoot();
      const children = root.getChildren();
      const replaced = children.slice(start, children.length - tail);
      const fresh = wanted
        .slice(start, wanted.length - tail)
        .map((node) => $parseSerializedNode(node as unknown as SerializedLexicalNode));
      const after = children[children.length - tail];
      for (const node of fresh) {
        if (after) after.insertBefore(node);
        else root.append(node);
      }
      replaced.forEach((node) => node.remove());
    },
    { discrete: true },
  );
}

/** The saved editor state of a page document's full state. */
export function readEditorState(state: Uint8Array): EditorStateJson {
  const page = loadPage(state);
  try {
    return page.read();
  } finally {
    page.dispose();
  }
}

/** The change that turns a page document's full state into the given content; see `changeTo`. */
export function changeToContent(current: Uint8Array, target: EditorStateJson): Uint8Array | null {
  const page = loadPage(current);
  try {
    return page.changeTo(target);
  } finally {
    page.dispose();
  }
}
