import * as Y from "yjs";

// The encoded updates an open document was read from, kept while it has not changed since: the
// whole state of a long page crosses to its editor as these instead of being encoded again.
const readFrom = new WeakMap<Y.Doc, readonly Uint8Array[]>();

/** Notes the updates a document was just built from; its next change forgets them. */
export function rememberStateParts(doc: Y.Doc, parts: readonly Uint8Array[]): void {
  if (parts.length === 0) return;
  readFrom.set(doc, parts);
  doc.once("update", () => readFrom.delete(doc));
}

/** Updates that together hold the document's whole state, applied in order. */
export function stateParts(doc: Y.Doc): readonly Uint8Array[] {
  return readFrom.get(doc) ?? [Y.encodeStateAsUpdate(doc)];
}
