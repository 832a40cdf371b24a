// @vitest-environment node
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { registerOutgoingUpdates } from "./outgoingUpdates";

const SKIPPED = "skipped";

function textOf(updates: Uint8Array[]): string {
  const copy = new Y.Doc();
  for (const update of updates) Y.applyUpdate(copy, update);
  return copy.getText("t").toString();
}

function updateWith(text: string): Uint8Array {
  const source = new Y.Doc();
  source.getText("t").insert(0, text);
  return Y.encodeStateAsUpdate(source);
}

describe("registerOutgoingUpdates", () => {
  it("passes on every update but the skipped origin's, including changes made while one is applied", () => {
    const doc = new Y.Doc();
    const text = doc.getText("t");
    const sent: { update: Uint8Array; origin: unknown }[] = [];
    registerOutgoingUpdates(doc, SKIPPED, (update, origin) => sent.push({ update, origin }));
    // The document encodes a transaction's update only when an update listener is there by now.
    const encoded: unknown[] = [];
    doc.on("afterTransactionCleanup", (transaction: Y.Transaction) => {
      if (doc._observers.has("update")) encoded.push(transaction.origin);
    });
    // A reaction to incoming content, as the editor binding's repairs are, must still go out.
    text.observe((_event, transaction) => {
      if (transaction.origin === SKIPPED) doc.transact(() => text.insert(text.length, "!"), "fix");
    });

    const fromHost = updateWith("host");
    text.insert(0, "a");
    Y.applyUpdate(doc, fromHost, SKIPPED);
    doc.transact(() => text.insert(0, "b"), "local");

    expect(sent.map(({ origin }) => origin)).toEqual([null, "fix", "local"]);
    expect(encoded).toEqual([null, "fix", "local"]);
    // Together with the skipped update the outgoing ones rebuild the document.
    expect(textOf([fromHost, ...sent.map(({ update }) => update)])).toBe(text.toString());
  });

  it("stops after its cleanup", () => {
    const doc = new Y.Doc();
    const sent: unknown[] = [];
    const stop = registerOutgoingUpdates(doc, SKIPPED, (update) => sent.push(update));
    Y.applyUpdate(doc, updateWith("host"), SKIPPED);
    stop();
    doc.getText("t").insert(0, "late");
    expect(sent).toEqual([]);
    expect(doc._observers.has("update")).toBe(false);
  });
});
