import { afterEach, describe, expect, it } from "vitest";
import { installMockBridge, type MockBridgeControl } from "./mockBridge";
import { pageDropFiles } from "./pageDrop";

describe("pageDropFiles", () => {
  let bridge: MockBridgeControl | null = null;
  afterEach(() => bridge?.uninstall());

  it("reads the files of the drop the host kept, skipping one it can no longer read", async () => {
    bridge = installMockBridge({
      answers: {
        page_drop_take: {
          id: "1-7",
          files: [
            { path: "/home/u/Quarterly plan.pdf", name: "Quarterly plan.pdf", size: 3 },
            { path: "/home/u/gone.txt", name: null, size: 1 },
          ],
        },
      },
      handlers: {
        capture_drop_read: (args) => {
          if ((args as { path: string }).path.endsWith("gone.txt")) throw "not a file of this drop";
          return new Uint8Array([1, 2, 3]).buffer;
        },
      },
    });
    const files = await pageDropFiles();
    expect(files.map((file) => [file.name, file.size])).toEqual([["Quarterly plan.pdf", 3]]);
    expect(bridge.calls[1]?.args).toEqual({ id: "1-7", path: "/home/u/Quarterly plan.pdf" });
  });

  it.each([
    ["the host kept no drop", { answers: { page_drop_take: null } }],
    ["the host could not be asked", { errors: { page_drop_take: "closed" } }],
  ])("gives no files when %s", async (_case, options) => {
    bridge = installMockBridge(options);
    expect(await pageDropFiles()).toEqual([]);
  });
});
