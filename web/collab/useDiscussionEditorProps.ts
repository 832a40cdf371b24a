import { useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { useFeedback } from "../ui/feedback/FeedbackProvider";
import { useWorkspace } from "../workspace/workspaceContext";
import { displayName } from "./mentions";
import { openItems, parseAnchor, type Discussion } from "./discussionData";
import { DiscussionStore } from "./discussionStore";
import type { DiscussionEditorProps, EditorDiscussionData } from "./editorDiscussion";
import type { Anchor } from "./suggestionDiff";

/** Owners, editors and commenters may comment. */
export function canCommentAs(role: string | null | undefined): boolean {
  return role === "owner" || role === "edit" || role === "comment";
}

/** The layer's data for the editor: open anchored threads, and suggestions of people not blocked. */
export function editorDiscussionData(
  discussion: Discussion | null,
  me: string,
  state: { activeId: string | null; pending: Anchor | null; blocked: ReadonlySet<string> },
): EditorDiscussionData {
  const open = openItems(discussion);
  const users = discussion?.users ?? {};
  return {
    me,
    threads: open.threads.flatMap((t) => (t.anchor ? [{ id: t.id, anchor: t.anchor }] : [])),
    suggestions: open.suggestions
      .filter((s) => !state.blocked.has(s.authorId))
      .map((s) => ({
        id: s.id,
        kind: s.kind,
        anchor: s.anchor,
        quote: s.quote,
        text: s.text,
        authorId: s.authorId,
        author: displayName(users[s.authorId] ?? {}),
      })),
    activeId: state.activeId,
    pending: state.pending,
    forkEpoch: 0,
    layout: false,
  };
}

/**
 * A page's discussion for its editor: highlights kept fresh from the server and the comment
 * action. The comments panel takes over `pending` and `activeId` once it exists; until then a
 * new comment's passage stays highlighted as pending and a click records the chosen item.
 */
export function useDiscussionEditorProps(
  pageId: string,
  role: string | null,
  enabled: boolean,
  blocked: ReadonlySet<string> = NO_ONE,
): DiscussionEditorProps | undefined {
  const { transport, live, userId } = useWorkspace();
  const { toast } = useFeedback();
  const store = useMemo(
    () => (enabled ? new DiscussionStore(pageId, transport, live) : null),
    [enabled, pageId, transport, live],
  );
  useEffect(() => {
    store?.start();
    return () => store?.stop();
  }, [store]);
  const discussion = useSyncExternalStore(
    (listener) => store?.subscribe(listener) ?? (() => {}),
    () => store?.get() ?? null,
  );
  const [pending, setPending] = useState<Anchor | null>(null);
  const [activeId, setActiveId] = useState<string | null>(null);
  const myRole = discussion?.myRole ?? role;
  const canComment = canCommentAs(myRole);
  const data = useMemo(
    () =>
      JSON.stringify(
        editorDiscussionData(discussion, userId, {
          activeId,
          pending: canComment ? pending : null,
          blocked,
        }),
      ),
    [discussion, userId, activeId, pending, canComment, blocked],
  );
  if (!store) return undefined;
  return {
    discussion: data,
    canComment,
    onComment: async (json) => {
      const parsed = JSON.parse(json) as { anchor?: unknown };
      setPending(parseAnchor(parsed.anchor));
    },
    onOpenDiscussion: async (id) => setActiveId(id),
    onDiscussionMessage: async (text) => toast(text),
  };
}

const NO_ONE: ReadonlySet<string> = new Set();
