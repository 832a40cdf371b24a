import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { commitStroke, createInkUndo, eraseStrokes } from "./inkEdits";
import { inkMap, readStrokes } from "./inkStrokes";

const stroke = (createdAt: number) => ({
  tool: "pen" as const,
  color: "ink" as const,
  width: 4,
  points: [[0, 0, 0.5] as const, [10, 10, 0.5] as const],
  anchor: new Uint8Array([1]),
  fingerprint: "abc",
  blockIndex: 0,
  author: "u1",
  createdAt,
});

describe("ink edits", () => {
  it("undoes an erasure of two strokes in one step and each stroke in its own", () => {
    const doc = new Y.Doc();
    const undo = createInkUndo(doc);
    const first = commitStroke(doc, stroke(1));
    const second = commitStroke(doc, stroke(2));
    eraseStrokes(doc, [first, second, "gone"]);
    expect(readStrokes(inkMap(doc))).toEqual([]);

    undo.undo();
    expect(readStrokes(inkMap(doc)).map((s) => s.id)).toEqual([first, second]);
    undo.undo();
    expect(readStrokes(inkMap(doc)).map((s) => s.id)).toEqual([first]);
    undo.redo();
    expect(inkMap(doc).size).toBe(2);
  });

  it("never undoes strokes that came from elsewhere", () => {
    const doc = new Y.Doc();
    const undo = createInkUndo(doc);
    const remote = new Y.Doc();
    commitStroke(remote, stroke(1));
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(remote), "sync");
    expect(undo.canUndo()).toBe(false);
    commitStroke(doc, stroke(2));
    undo.undo();
    expect(inkMap(doc).size).toBe(1);
  });
});
