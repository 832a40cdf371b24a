import * as Y from "yjs";

/** The stored document after an update was merged into it. */
export interface MergedDocument {
  doc: Y.Doc;
  /** Full state, structs still waiting for their dependencies included. */
  state: Uint8Array;
  /** Integrated state only, so a client that holds missing parts still sends them. */
  stateVector: Uint8Array;
  /** Something new became part of the document (new structs or deletions). */
  integrated: boolean;
  /** The stored bytes must be rewritten (integrated, or new pending structs kept). */
  changed: boolean;
}

/** The update that changes nothing, in the version-1 encoding. */
export const EMPTY_UPDATE = new Uint8Array([0, 0]);

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

/** Loads a stored state into a fresh document. */
export function loadDocument(state: Uint8Array | null): Y.Doc {
  const doc = new Y.Doc();
  if (state) Y.applyUpdate(doc, state);
  return doc;
}

/** A client sent bytes that are not an update; told apart from storage failures (400, not 500). */
export class MalformedUpdateError extends Error {
  override readonly name = "MalformedUpdateError";
}

/**
 * Merges a client update into a document holding the stored state (loaded here when no
 * document is given). Throws `MalformedUpdateError` on a malformed update; the caller must then
 * drop the document, which may hold part of it, so nothing half-applied is ever stored.
 */
export function mergeUpdate(
  stored: Uint8Array | null,
  update: Uint8Array,
  loaded: Y.Doc = loadDocument(stored),
): MergedDocument {
  const doc = loaded;
  let integrated = false;
  const onUpdate = () => {
    integrated = true;
  };
  doc.on("update", onUpdate);
  try {
    Y.applyUpdate(doc, update);
  } catch (error) {
    throw new MalformedUpdateError(error instanceof Error ? error.message : "unreadable update");
  } finally {
    doc.off("update", onUpdate);
  }
  const state = Y.encodeStateAsUpdate(doc);
  const changed = integrated || stored === null || !sameBytes(state, stored);
  return { doc, state, stateVector: Y.encodeStateVector(doc), integrated, changed };
}

/** Decodes a state vector, or null when the bytes are not one. */
export function readStateVector(bytes: Uint8Array): Map<number, number> | null {
  try {
    return Y.decodeStateVector(bytes);
  } catch {
    return null;
  }
}

/** What a client with the given state vector lacks of the document. */
export function diffFor(doc: Y.Doc, clientStateVector: Uint8Array): Uint8Array {
  return Y.encodeStateAsUpdate(doc, clientStateVector);
}
