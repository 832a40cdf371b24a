import type * as Y from "yjs";

/**
 * Calls `listener` with the update of every transaction on `doc` except those whose origin is
 * `skipOrigin`; returns the cleanup.
 */
export function registerOutgoingUpdates(
  doc: Y.Doc,
  skipOrigin: unknown,
  listener: (update: Uint8Array, origin: unknown) => void,
): () => void {
  // The document encodes a transaction's update only while someone listens for it, and encoding
  // costs about as much as applying: a whole page arriving from the host would be encoded just to
  // be dropped. The listener is therefore attached right before each outgoing transaction's
  // update is made, and taken off before each skipped one.
  let listening = false;
  const onUpdate = (update: Uint8Array, origin: unknown) => listener(update, origin);
  const listen = (on: boolean): void => {
    if (on === listening) return;
    listening = on;
    if (on) doc.on("update", onUpdate);
    else doc.off("update", onUpdate);
  };
  const beforeUpdate = (transaction: Y.Transaction): void =>
    listen(transaction.origin !== skipOrigin);
  doc.on("afterTransactionCleanup", beforeUpdate);
  listen(true);
  return () => {
    doc.off("afterTransactionCleanup", beforeUpdate);
    listen(false);
  };
}
