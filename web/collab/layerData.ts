import { openItems, type Discussion } from "./discussionData";
import type { EditorDiscussionData } from "./editorDiscussion";
import { displayName } from "./mentions";
import type { Anchor } from "./suggestionDraft";

/** The layer's data for the editor: open anchored threads, and suggestions of people not blocked. */
export function editorDiscussionData(
  discussion: Discussion | null,
  me: string,
  state: {
    activeId: string | null;
    pending: Anchor | null;
    blocked: ReadonlySet<string>;
    layout: boolean;
    forkEpoch?: number;
  },
): EditorDiscussionData {
  const open = openItems(discussion);
  const users = discussion?.users ?? {};
  return {
    me,
    loaded: discussion !== null,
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
    accepted: (discussion?.suggestions ?? [])
      .filter((s) => s.authorId === me && s.status === "accepted")
      .map((s) => s.id),
    activeId: state.activeId,
    pending: state.pending,
    forkEpoch: state.forkEpoch ?? 0,
    layout: state.layout,
  };
}
