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
  // Counts answers, so a page that keeps failing the same way keeps being tried.
  const [answers, setAnswers] = useState(0);
  const { open, release, preparePage, mark } = deps;

  useEffect(() => {
    let gone = false;
    let opened = false;
    mark("page-open");
    const check = async (): Promise<GateStatus> => {
      const stored = await open(pageId);
      if (gone) {
        void release(pageId);
        return "loading";
      }
      opened = true;
      // A document something has decoded is looked at directly: its parts would be encoded anew.
      const decoded = stored.decoded();
      if (!decoded && surelyFilled(stored)) return "ready";
      return preparePage(pageId, decoded ?? stored.doc());
    };
    // A read the local store refuses, or stored updates that do not decode, is shown as an error
    // and tried again, rather than leaving the spinner up for good.
    void check()
      .catch((error: unknown): GateStatus => {
        console.warn("[sync] could not open page", pageId, error);
        return "error";
      })
      .then((result) => {
        if (gone) return;
        if (result === "ready") mark("page-doc-ready");
        setStatus(result);
        setAnswers((n) => n + 1);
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
  }, [retrying, answers, deps.lastSyncedAt, deps.online]);

  return status;
}
