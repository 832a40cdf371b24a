/** Changes to a page's strokes: each stroke or erasure is one transaction and one undo step. */
import * as Y from "yjs";
import { encodeStroke, inkMap, newStrokeId, type InkStroke } from "./inkStrokes";

/** The transaction origin of the ink view's own stroke changes. */
export const INK_ORIGIN = "pgw:ink";

/** Stores a stroke under a fresh id and answers the id. */
export function commitStroke(doc: Y.Doc, stroke: Omit<InkStroke, "id">): string {
  const id = newStrokeId();
  doc.transact(() => inkMap(doc).set(id, encodeStroke(stroke)), INK_ORIGIN);
  return id;
}

/** Deletes the strokes of `ids` that still exist, together. */
export function eraseStrokes(doc: Y.Doc, ids: Iterable<string>): void {
  const ink = inkMap(doc);
  const present = [...ids].filter((id) => ink.has(id));
  if (present.length === 0) return;
  doc.transact(() => present.forEach((id) => ink.delete(id)), INK_ORIGIN);
}

/** Undo over this view's stroke changes only; remote strokes and text edits are never undone. */
export function createInkUndo(doc: Y.Doc): Y.UndoManager {
  return new Y.UndoManager(inkMap(doc), {
    trackedOrigins: new Set([INK_ORIGIN]),
    captureTimeout: 0,
  });
}
