// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { AppUndo } from "./appUndo";
import { duplicatePage, purgePage } from "./pageLifecycle";
import { watchPageRemovals, type RemovalSink } from "./pageRemovals";
import { exchange, replicaOf, workspaceWith } from "./testWorkspace";

function sink(): RemovalSink & {
  purge: ReturnType<typeof vi.fn>;
  forgetLocally: ReturnType<typeof vi.fn>;
} {
  return { purge: vi.fn(), forgetLocally: vi.fn() };
}

describe("watchPageRemovals", () => {
  const base = () =>
    workspaceWith({ a: { parentId: null, sortKey: "a0", title: "A", createdAt: "t" } });

  it("purges a page this device deleted for ever, on the server too", () => {
    const ws = base();
    const removals = sink();
    watchPageRemovals(ws, removals);
    purgePage(ws, "a");
    expect(removals.purge).toHaveBeenCalledWith(["a"]);
    expect(removals.forgetLocally).not.toHaveBeenCalled();
  });

  it("only cleans up locally when the removal arrives from another device", () => {
    const here = base();
    const there = replicaOf(here);
    const removals = sink();
    watchPageRemovals(here, removals);
    purgePage(there, "a");
    exchange(there, here);
    expect(removals.forgetLocally).toHaveBeenCalledWith(["a"]);
    expect(removals.purge).not.toHaveBeenCalled();
  });

  it("an undone duplicate on one device does not make another device delete it on the server", () => {
    const a = base();
    const b = replicaOf(a);
    const undoA = new AppUndo(a);
    const onA = sink();
    const onB = sink();
    watchPageRemovals(a, onA);
    watchPageRemovals(b, onB);
    const copy = duplicatePage(a, "a");
    exchange(a, b);
    undoA.undo();
    exchange(a, b);
    expect(onA.purge).not.toHaveBeenCalled();
    expect(onB.purge).not.toHaveBeenCalled();
    expect(onB.forgetLocally).toHaveBeenCalledWith([copy]);
    undoA.redo();
    exchange(a, b);
    expect(b.getMap("pages").has(copy)).toBe(true);
  });

  it("stops watching when unsubscribed", () => {
    const ws = base();
    const removals = sink();
    watchPageRemovals(ws, removals)();
    purgePage(ws, "a");
    expect(removals.purge).not.toHaveBeenCalled();
  });
});
