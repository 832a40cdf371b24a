import { describe, expect, it } from "vitest";
import { workspaceWith } from "../workspace/testWorkspace";
import { onExportBusy, runWorkspaceExport } from "./exportRun";

const context = {
  ws: workspaceWith({ a: { title: "A", sortKey: "a", createdAt: "2026-01-01T00:00:00.000Z" } }),
  readPageState: async () => null,
  media: null,
};

describe("runWorkspaceExport", () => {
  it("lets one export run at a time and tells listeners of its start and end once each", async () => {
    const busy: boolean[] = [];
    const stop = onExportBusy((value) => busy.push(value));
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const first = runWorkspaceExport(
      context,
      { format: "markdown", includeMedia: true },
      { write: () => held },
    );

    await expect(
      runWorkspaceExport(
        context,
        { format: "markdown", includeMedia: false },
        { write: async () => {} },
      ),
    ).rejects.toThrow("busy");
    release();
    const result = await first;
    stop();

    expect(busy).toEqual([true, false]);
    // Asked for media, but without a media session none are read.
    expect(result.manifest.includeMedia).toBe(false);
  });

  it("clears the running export after a failure", async () => {
    const failing = { write: () => Promise.reject(new Error("disk full")) };
    await expect(
      runWorkspaceExport(context, { format: "html", includeMedia: false }, failing),
    ).rejects.toThrow("disk full");
    await expect(
      runWorkspaceExport(
        context,
        { format: "html", includeMedia: false },
        { write: async () => {} },
      ),
    ).resolves.toMatchObject({ pages: 1 });
  });
});
