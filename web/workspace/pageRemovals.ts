import * as Y from "yjs";
import { pagesMap } from "./document";

/** Where removed pages' documents go: a full purge for this device's own removals, a local clean-up for others'. */
export interface RemovalSink {
  purge(ids: string[]): Promise<void> | void;
  forgetLocally(ids: string[]): Promise<void> | void;
}

/**
 * Hands the ids of every page entry that leaves the workspace document to the sink, and returns the
 * unsubscribe function. Removals made by an undo manager are skipped: the workspace undo keeps
 * their documents so the step can be redone, and purges them itself once it cannot. Removals that
 * arrive from another device only clean up here, since that device may still bring them back.
 */
export function watchPageRemovals(
  ws: Y.Doc,
  sink: RemovalSink,
  onError: (error: unknown) => void = () => {},
): () => void {
  const pages = pagesMap(ws);
  const run = (work: () => Promise<void> | void) => {
    try {
      void Promise.resolve(work()).catch(onError);
    } catch (error) {
      onError(error);
    }
  };
  const observer = (event: Y.YMapEvent<unknown>, transaction: Y.Transaction) => {
    if (transaction.origin instanceof Y.UndoManager) return;
    const removed: string[] = [];
    event.changes.keys.forEach((change, key) => {
      if (change.action === "delete") removed.push(key);
    });
    if (removed.length === 0) return;
    if (transaction.local) run(() => sink.purge(removed));
    else run(() => sink.forgetLocally(removed));
  };
  pages.observe(observer);
  return () => pages.unobserve(observer);
}
