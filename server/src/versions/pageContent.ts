import { $getRoot, $parseSerializedNode, type SerializedLexicalNode } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../../../web/editor/page-doc/attachSharedDoc.js";
import { createPgwHeadlessEditor } from "../../../web/editor/page-doc/headlessEditor.js";
import type { EditorStateJson, JsonNode } from "../../../web/page/versions/editorJson.js";

/** A node's JSON with its fields in one order, so equal nodes compare equal however written. */
function canonical(value: unknown): string {
  return JSON.stringify(value, (_key, field: unknown) =>
    field && typeof field === "object" && !Array.isArray(field)
      ? Object.fromEntries(Object.entries(field).sort(([a], [b]) => (a < b ? -1 : 1)))
      : field,
  );
}

/** A page document the page editor cannot read (a node type it does not know). */
export class UnreadablePageError extends Error {
  override readonly name = "UnreadablePageError";
}

function withEditor<T>(
  doc: Y.Doc,
  run: (editor: ReturnType<typeof createPgwHeadlessEditor>) => T,
): T {
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "version", {
    onUnsupported: (types) => {
      throw new UnreadablePageError(`Unknown node types: ${types.join(", ")}`);
    },
  });
  try {
    return run(editor);
  } finally {
    handle.dispose();
  }
}

/** The saved editor state of a page document's full state. */
export function readEditorState(state: Uint8Array): EditorStateJson {
  const doc = new Y.Doc();
  try {
    if (state.length > 0) Y.applyUpdate(doc, state);
    return withEditor(
      doc,
      (editor) => editor.getEditorState().toJSON() as unknown as EditorStateJson,
    );
  } finally {
    doc.destroy();
  }
}

/**
 * The change that turns a page document into the given content, made by a client of its own on
 * top of the current state: blocks both share at the start and end stay untouched, so edits
 * to them made meanwhile on other devices survive. Null when the content is already there.
 */
export function changeToContent(current: Uint8Array, target: EditorStateJson): Uint8Array | null {
  const doc = new Y.Doc();
  try {
    Y.applyUpdate(doc, current);
    // Only what the editor writes from here on; a removal alone leaves the state vector as is.
    const written: Uint8Array[] = [];
    doc.on("update", (update: Uint8Array) => written.push(update));
    withEditor(doc, (editor) => {
      const present =
        (editor.getEditorState().toJSON() as unknown as EditorStateJson).root.children ?? [];
      const wanted = target.root.children ?? [];
      const same = (a: JsonNode | undefined, b: JsonNode | undefined) =>
        a !== undefined && b !== undefined && canonical(a) === canonical(b);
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
    });
    if (written.length === 0) return null;
    return written.length === 1 ? written[0]! : Y.mergeUpdates(written);
  } finally {
    doc.destroy();
  }
}
