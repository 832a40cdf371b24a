import { useEffect, useState } from "react";
import type * as Y from "yjs";
import type { StoredDoc } from "../../sync/storedDoc";
import type { PrepareResult } from "../../workspace/preparePage";

/** Whether the page's document can be shown yet, and if not, why. */
export type GateStatus = "loading" | PrepareResult;

/** How long a page that could not be shown waits before trying again while online. */
export const GATE_RETRY_MS = 3000;

// Stored updates this large hold a page that has had content, and an editor never leaves its page
// without a block: such a page shows without decoding it first to look.
const SURELY_FILLED_BYTES = 64 * 1024;

/** Whether a stored page surely has content to show, told from its size alone. */
export function surelyFilled(stored: StoredDoc): boolean {
  let bytes = 0;
  for (const part of stored.parts()) bytes += part.length;
  return bytes >= SURELY_FILLED_BYTES;
}

/** What the gate needs from the workspace. */
export interface GateDeps {
  open(pageId: string): Promise<StoredDoc>;
  release(pageId: string): Promise<void>;
  preparePage(pageId: string, doc: Y.Doc): Promise<PrepareResult>;
  mark(name: "page-open" | "page-doc-ready"): void;
  online: boolean;
  lastSyncedAt: number | null;
}

/** Whether a gate state is worth another try after `GATE_RETRY_MS` while online. */
export function gateRetries(status: GateStatus, online: boolean): boolean {
  return online && (status === "waiting" || status === "offline" || status === "error");
}

/** Opens a page's document and tells whether it can be shown; tries again while online. */
export function usePageGateStatus(pageId: string, deps: GateDeps): GateStatus {
  const [status, setStatus] = useState<GateStatus>("loading");
  const [attempt, setAttempt] = useState(0);
  const { open, release, preparePage, mark } = deps;

  useEffect(() => {
    let gone = false;
    let opened = false;
    mark("page-open");
    void open(pageId).then(async (stored) => {
      if (gone) {
        void release(pageId);
        return;
      }
      opened = true;
      // A document something has decoded is looked at directly: its parts would be encoded anew.
      const decoded = stored.decoded();
      const result =
        !decoded && surelyFilled(stored)
          ? "ready"
          : await preparePage(pageId, decoded ?? stored.doc()).catch((): PrepareResult => "error");
      if (gone) return;
      if (result === "ready") mark("page-doc-ready");
      setStatus(result);
    });
    return () => {
      gone = true;
      if (opened) void release(pageId);
    };
  }, [pageId, attempt, open, release, preparePage, mark]);

  useEffect(() => setStatus("loading"), [pageId]);

  const retrying = gateRetries(status, deps.online);
  useEffect(() => {
    if (!retrying) return;
    const timer = setTimeout(() => setAttempt((n) => n + 1), GATE_RETRY_MS);
    return () => clearTimeout(timer);
  }, [retrying, deps.lastSyncedAt, deps.online]);

  return status;
}
