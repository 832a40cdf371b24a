import { $isLinkNode, LinkNode } from "@lexical/link";
import {
  $getNodeByKey,
  HISTORY_MERGE_TAG,
  SKIP_DOM_SELECTION_TAG,
  type LexicalEditor,
  type NodeKey,
} from "lexical";
import { $stalePageLinks, $syncPageLinkTitles } from "../inline/pageLinks";
import { SKIP_UNDO_TAG } from "../page-doc/attachSharedDoc";

/** Reads a JSON text of page titles by id; anything that is not such an object gives no titles. */
export function parsePageTitles(text: string | undefined): Map<string, string> {
  const titles = new Map<string, string>();
  if (text === undefined) return titles;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return titles;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return titles;
  for (const [id, title] of Object.entries(value))
    if (typeof title === "string") titles.set(id, title);
  return titles;
}

/** Keeps page links showing their pages' titles, never as an undo step of their own. */
export function registerPageLinkTitles(
  editor: LexicalEditor,
  titles: () => ReadonlyMap<string, string>,
): { sync: () => void; dispose: () => void } {
  let queued = false;
  let disposed = false;
  // The page's links, known from their mutations: a long page that opens or changes is not
  // walked whole to find them.
  const known = new Set<NodeKey>();
  const $links = () => [...known].map((key) => $getNodeByKey(key)).filter($isLinkNode);
  const sync = () => {
    if (queued) return;
    queued = true;
    // Joined in a microtask so a paste of many links costs one pass.
    queueMicrotask(() => {
      queued = false;
      if (disposed || editor.isComposing()) return;
      const map = titles();
      if (editor.getEditorState().read(() => $stalePageLinks(map, $links()).length) === 0) return;
      editor.update(() => void $syncPageLinkTitles(map, $links()), {
        tag: [SKIP_UNDO_TAG, HISTORY_MERGE_TAG, SKIP_DOM_SELECTION_TAG],
      });
    });
  };
  const removeListener = editor.registerMutationListener(
    LinkNode,
    (mutations) => {
      for (const [key, mutation] of mutations) {
        if (mutation === "destroyed") known.delete(key);
        else known.add(key);
      }
      sync();
    },
    { skipInitialization: false },
  );
  return {
    sync,
    dispose: () => {
      disposed = true;
      removeListener();
    },
  };
}
