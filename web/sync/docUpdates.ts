import * as Y from "yjs";
import type { DerivedText } from "./store/docRecord";

/** Applies an update and tells whether it changed the document. */
export function applyNoting(doc: Y.Doc, update: Uint8Array, origin: unknown): boolean {
  let changed = false;
  const note = () => (changed = true);
  doc.on("update", note);
  try {
    Y.applyUpdate(doc, update, origin);
  } finally {
    doc.off("update", note);
  }
  return changed;
}

/** Whether stored derived text equals the given one. */
export function sameDerived(a: DerivedText | null, b: DerivedText): boolean {
  return a !== null && a.plainText === b.plainText && a.markdown === b.markdown;
}
