// @vitest-environment node
import { describe, expect, it } from "vitest";
import { deletePage } from "./pageLifecycle";
import { renamePage } from "./pageEdits";
import { workspaceWith } from "./testWorkspace";
import { createWorkspaceView } from "./workspaceView";

const page = (fields: Record<string, unknown>) => ({
  parentId: null,
  sortKey: "a0",
  title: "",
  createdAt: "t",
  ...fields,
});

describe("createWorkspaceView", () => {
  it("hides the inbox page while it lives and lists it again once it is in the trash", () => {
    const ws = workspaceWith({ inbox: page({ kind: "inbox" }), notes: page({ sortKey: "a1" }) });
    const view = createWorkspaceView(ws);
    expect(view.read().pages.map((p) => p.id)).toEqual(["notes"]);
    deletePage(ws, "inbox");
    expect(
      view
        .read()
        .pages.map((p) => p.id)
        .sort(),
    ).toEqual(["inbox", "notes"]);
  });

  it("keeps the same lists between updates and unchanged sections across updates", () => {
    const ws = workspaceWith({ a: page({}) });
    const view = createWorkspaceView(ws);
    const first = view.read();
    expect(view.read()).toBe(first);
    renamePage(ws, "a", "Renamed");
    const second = view.read();
    expect(second.pages).not.toBe(first.pages);
    expect(second.sections).toBe(first.sections);
    expect(second.tree[0]?.title).toBe("Renamed");
  });
});
