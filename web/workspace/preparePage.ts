import type * as Y from "yjs";
import { isEditorDocEmpty } from "../editor/page-doc/docShape";
import type { FetchResult } from "../sync/syncService";
import type { PageDocService, SeedFn } from "./pageDocs";

/** How long a page screen waits for a document that is not on this device yet. */
export const PAGE_FETCH_WAIT_MS = 6000;

/** Whether a page's document can be shown, and if not, why. */
export type PrepareResult = "ready" | "waiting" | "not-found" | "offline" | "error";

/** What page preparation needs to know and do. */
export interface PrepareDeps {
  service: Pick<PageDocService, "fetchDoc">;
  isCreatedHere: (pageId: string) => Promise<boolean>;
  inWorkspace: (pageId: string) => boolean;
  seed: (pageId: string, doc: Y.Doc, seed: SeedFn) => void;
  seedFn: SeedFn;
  setTimeout?: (fn: () => void, ms: number) => unknown;
  clearTimeout?: (timer: unknown) => void;
}

function fetchWithin(deps: PrepareDeps, pageId: string): Promise<FetchResult | "deadline"> {
  const set = deps.setTimeout ?? ((fn, ms) => setTimeout(fn, ms));
  const clear =
    deps.clearTimeout ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  return new Promise((resolve) => {
    const timer = set(() => resolve("deadline"), PAGE_FETCH_WAIT_MS);
    deps.service.fetchDoc(pageId).then(
      (result) => {
        clear(timer);
        resolve(result);
      },
      () => {
        clear(timer);
        resolve("error");
      },
    );
  });
}

/** Makes sure an opened page document has content to show: seeds it here, or fetches it. */
export async function preparePageDoc(
  deps: PrepareDeps,
  pageId: string,
  doc: Y.Doc,
): Promise<PrepareResult> {
  if (!isEditorDocEmpty(doc)) return "ready";
  const inWorkspace = deps.inWorkspace(pageId);
  if (inWorkspace && (await deps.isCreatedHere(pageId))) {
    deps.seed(pageId, doc, deps.seedFn);
    return "ready";
  }
  const result = await fetchWithin(deps, pageId);
  if (!isEditorDocEmpty(doc)) return "ready";
  switch (result) {
    case "ok":
      return inWorkspace ? "waiting" : "not-found";
    case "not_found":
      return "not-found";
    case "offline":
    case "deadline":
      return inWorkspace ? "waiting" : "offline";
    case "auth":
    case "error":
      return "error";
  }
}
