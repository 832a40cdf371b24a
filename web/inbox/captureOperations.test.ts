// @vitest-environment node
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import type { MediaConfig } from "../editor/media/mediaConfig";
import { createCaptureOperations } from "./captureOperations";
import { InboxSession } from "./inboxSession";
import { memoryDocs, outline } from "./testInbox";

const ON: MediaConfig = { enabled: true, maxBytes: 10_000, limits: {} };

function setup(config: MediaConfig | null, enqueue: (id: string, pageId: string) => void) {
  const service = memoryDocs();
  let n = 0;
  const inbox = new InboxSession({
    ws: new Y.Doc(),
    service,
    newId: () => `item-${++n}`,
    markCreatedHere: () => {},
  });
  inbox.start();
  let m = 0;
  const ops = createCaptureOperations({
    inbox: () => inbox,
    media: () => ({
      enqueue: async (record) => {
        if (record.filename === "refused.png") throw new Error("quota");
        enqueue(record.id, record.pageId);
      },
    }),
    mediaConfig: async () => config,
    newId: () => `media-${++m}`,
  });
  return { ops, service };
}

describe("captureShared", () => {
  it("writes the item and queues its files, keeping the addresses it could not queue", async () => {
    const queued: string[] = [];
    const { ops, service } = setup(ON, (id, pageId) => queued.push(`${id}@${pageId}`));
    const result = await ops.captureShared(
      {
        files: [
          { uri: "", blob: new Blob(["x"]), name: "a.png", mime: "image/png", size: 1 },
          { uri: "/home/me/refused.png", name: "refused.png", size: 1 },
          { uri: "/home/me/unreadable.pdf", size: 1 },
        ],
      },
      {
        source: "paste",
        read: async (uri) => (uri.endsWith(".pdf") ? null : new Blob(["y"])),
      },
    );
    expect(result).toMatchObject({
      skipped: 0,
      kept: ["/home/me/refused.png", "/home/me/unreadable.pdf"],
    });
    expect(queued).toEqual([`media-1@${result?.docId}`]);
    expect(await outline(service.docs.get(result!.docId!)!)).toEqual([
      `#${result?.itemId}`,
      "",
      "",
      "",
    ]);
  });

  it("makes no item when uploads are off and only files came", async () => {
    const { ops } = setup(null, () => {});
    expect(await ops.captureShared({ files: [{ uri: "/a.png" }, { uri: "/b.png" }] })).toEqual({
      docId: null,
      itemId: null,
      skipped: 2,
      tooLarge: [],
      kept: [],
    });
    expect(await ops.captureShared({ text: " \n " })).toBeNull();
  });
});
