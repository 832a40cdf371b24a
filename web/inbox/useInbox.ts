import { useSyncExternalStore } from "react";
import { useWorkspace } from "../workspace/workspaceContext";
import { dueCount } from "./inboxItems";
import { InboxSession, type InboxSnapshot } from "./inboxSession";

const NO_INBOX: InboxSnapshot = { items: [], inboxIds: [], readAt: 0 };
const noSubscribe = () => () => {};
const noSnapshot = () => NO_INBOX;

/** The workspace's inbox session, or null when the session runs without one. */
export function useInboxSession(): InboxSession | null {
  const { inbox } = useWorkspace();
  return inbox instanceof InboxSession ? inbox : null;
}

/** The inbox items of every inbox page, kept current. */
export function useInbox(): InboxSnapshot {
  const session = useInboxSession();
  return useSyncExternalStore(
    session?.subscribe ?? noSubscribe,
    session?.getSnapshot ?? noSnapshot,
    session?.getSnapshot ?? noSnapshot,
  );
}

/** How many items were due when the items last changed. */
export function useInboxDueCount(): number {
  const { items, readAt } = useInbox();
  return dueCount(items, readAt);
}
