import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { rememberStateParts, stateParts } from "./stateParts";

function textDoc(...words: string[]): Y.Doc {
  const doc = new Y.Doc();
  for (const word of words) doc.getText("t").insert(doc.getText("t").length, word);
  return doc;
}

const rebuilt = (parts: readonly Uint8Array[]): string => {
  const copy = new Y.Doc();
  for (const part of parts) Y.applyUpdate(copy, part);
  return copy.getText("t").toString();
};

describe("stateParts", () => {
  it("gives back what the document was read from until it changes, then its encoded state", () => {
    const source = textDoc("one ", "two ");
    const state = Y.encodeStateAsUpdate(source);
    const before = Y.encodeStateVector(source);
    source.getText("t").insert(8, "three");
    const change = Y.encodeStateAsUpdate(source, before);

    const doc = new Y.Doc();
    Y.applyUpdate(doc, state);
    Y.applyUpdate(doc, change);
    rememberStateParts(doc, [state, change]);
    expect(stateParts(doc)).toEqual([state, change]);
    expect(rebuilt(stateParts(doc))).toBe("one two three");

    doc.getText("t").insert(0, "zero ");
    const [encoded, ...rest] = stateParts(doc);
    expect(rest).toEqual([]);
    expect(encoded).not.toBe(state);
    expect(rebuilt(stateParts(doc))).toBe("zero one two three");
  });

  it("encodes a document that was read from nothing", () => {
    const doc = textDoc("fresh");
    rememberStateParts(doc, []);
    expect(rebuilt(stateParts(doc))).toBe("fresh");
  });
});
