import type * as Y from "yjs";
import { touchPage as writeEditedAt } from "./pageEdits";

/** A page's `editedAt` is written at most once per this interval by one session. */
export const TOUCH_INTERVAL_MS = 60_000;

/** Makes the session's `touchPage`: writes `editedAt` now unless it was written for that page less than a minute ago. */
export function createTouchPage(ws: Y.Doc, now: () => number = Date.now): (pageId: string) => void {
  const touchedAt = new Map<string, number>();
  return (pageId) => {
    const time = now();
    const last = touchedAt.get(pageId);
    if (last !== undefined && time - last < TOUCH_INTERVAL_MS) return;
    touchedAt.set(pageId, time);
    writeEditedAt(ws, pageId, new Date(time).toISOString());
  };
}
