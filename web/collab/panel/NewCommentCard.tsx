import { CommentComposer } from "../CommentComposer";
import type { DiscussionContextValue, PendingComment } from "../discussionContextValue";
import { CardFrame, Quote } from "./CardFrame";

/** The comment being written on a passage: its quote and a composer that takes the focus. */
export function NewCommentCard({
  pending,
  discussion,
}: {
  pending: PendingComment;
  discussion: DiscussionContextValue;
}) {
  return (
    <CardFrame label="New comment" selected testId="new-comment-card">
      <Quote text={pending.quote} />
      <CommentComposer
        key={JSON.stringify(pending.anchor)}
        placeholder="Add a comment…"
        candidates={discussion.candidates}
        canInvite={discussion.canInvite}
        onInvite={discussion.invite}
        onSubmit={discussion.addThread}
        onCancel={discussion.clearPendingComment}
        autoFocus
      />
    </CardFrame>
  );
}
