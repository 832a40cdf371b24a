import type * as Y from "yjs";
import { stateParts } from "./stateParts";

/**
 * A document opened for showing: the stored updates it is read from at once, the decoded
 * document only when something needs it, so a long page reaches its editor without being
 * decoded a second time first. Valid until the document is released.
 */
export interface StoredDoc {
  /** Updates that together hold the document's current state, applied in order. */
  parts(): readonly Uint8Array[];
  /** The decoded document, decoding it now if nothing has yet. */
  doc(): Y.Doc;
  /** The decoded document if something has decoded it, else null; never decodes. */
  decoded(): Y.Doc | null;
  /** Calls the listener once the document is decoded (at once if it is), before any change reaches it. */
  onDecoded(listener: (doc: Y.Doc) => void): void;
}

/** A document already decoded, seen as a stored one. */
export function decodedStoredDoc(doc: Y.Doc): StoredDoc {
  return {
    parts: () => stateParts(doc),
    doc: () => doc,
    decoded: () => doc,
    onDecoded: (listener) => listener(doc),
  };
}
