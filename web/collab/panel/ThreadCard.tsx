import { useState, type Ref } from "react";
import type { DomMenuItem } from "../../ui/menus/menuTypes";
import { Button } from "../../ui/kit/Button";
import { relativeTime } from "../../workspace/timeLabels";
import { CommentBody } from "../CommentBody";
import { CommentComposer } from "../CommentComposer";
import type { Comment, Thread } from "../discussionData";
import type { DiscussionContextValue } from "../discussionContextValue";
import { ActionsButton } from "../safety/ActionsButton";
import { useContentSafetyItems } from "../safety/contentSafetyItems";
import { useBlocks } from "../safety/safetyContext";
import { Byline, CardFrame, Quote } from "./CardFrame";
import { ReplyArea } from "./ReplyArea";

/** A comment thread: its passage, its comments with their actions, and a reply. */
export function ThreadCard({
  thread,
  discussion,
  selected,
  frameRef,
}: {
  thread: Thread;
  discussion: DiscussionContextValue;
  selected: boolean;
  frameRef?: Ref<HTMLElement>;
}) {
  const { userName, canComment } = discussion;
  const resolved = thread.resolvedAt !== null;
  return (
    <CardFrame
      label="Comment thread"
      selected={selected}
      frameRef={frameRef}
      onSelect={() => !selected && discussion.setActiveId(thread.id)}
    >
      <div className="flex items-start gap-2">
        <div className="min-w-0 flex-1">
          {thread.anchor ? (
            <Quote text={thread.quote} />
          ) : (
            <p className="text-sm text-muted-foreground">On the page</p>
          )}
        </div>
        {discussion.canResolve(thread) && (
          <Button
            size="sm"
            variant="outline"
            onClick={() => void discussion.setResolved(thread, !resolved)}
          >
            {resolved ? "Reopen" : "Resolve"}
          </Button>
        )}
      </div>
      <ol className="flex flex-col gap-3">
        {thread.comments.map((comment) => (
          <CommentRow key={comment.id} thread={thread} comment={comment} discussion={discussion} />
        ))}
      </ol>
      {resolved
        ? thread.resolvedBy && (
            <p className="text-xs text-muted-foreground">{`Resolved by ${userName(thread.resolvedBy)}`}</p>
          )
        : canComment && (
            <ReplyArea
              itemId={thread.id}
              selected={selected}
              discussion={discussion}
              onSubmit={(body) => discussion.reply(thread.id, body)}
              testID="reply-composer"
            />
          )}
    </CardFrame>
  );
}

function CommentRow({
  thread,
  comment,
  discussion,
}: {
  thread: Thread;
  comment: Comment;
  discussion: DiscussionContextValue;
}) {
  const { me, userName, data } = discussion;
  const blocked = useBlocks().ids.has(comment.authorId);
  const [shown, setShown] = useState(false);
  const [editing, setEditing] = useState(false);
  const author = data?.users[comment.authorId];
  const safetyItems = useContentSafetyItems(
    "comment",
    comment.id,
    comment.authorId !== me ? author : null,
  );
  const items: DomMenuItem[] = [
    ...(discussion.canEditComment(comment)
      ? [{ id: "edit", label: "Edit", icon: "pencil", onSelect: () => setEditing(true) }]
      : []),
    ...(discussion.canDeleteComment(thread, comment)
      ? [
          {
            id: "delete",
            label: "Delete",
            icon: "trash2",
            danger: true,
            onSelect: () => void discussion.deleteComment(thread, comment),
          },
        ]
      : []),
    ...safetyItems,
  ];
  return (
    <li className="flex flex-col gap-1" data-testid="thread-comment">
      <div className="flex items-center gap-2 text-xs text-muted-foreground">
        <Byline
          name={userName(comment.authorId)}
          time={`${relativeTime(comment.createdAt)}${comment.editedAt ? " · edited" : ""}`}
        />
        <span className="flex-1" />
        {items.length > 0 && (
          <ActionsButton label="Comment actions" items={items} style={{ width: 24, height: 24 }} />
        )}
      </div>
      {editing ? (
        <CommentComposer
          placeholder="Edit comment"
          initialBody={comment.body}
          candidates={discussion.candidates}
          submitLabel="Save"
          autoFocus
          onSubmit={async (body) => {
            const saved = await discussion.editComment(comment, body);
            if (saved) setEditing(false);
            return saved;
          }}
          onCancel={() => setEditing(false)}
          testID="edit-composer"
        />
      ) : blocked && !shown ? (
        <p className="flex items-center gap-2 text-sm italic text-muted-foreground">
          Comment from a blocked user
          <Button size="sm" variant="ghost" onClick={() => setShown(true)}>
            Show
          </Button>
        </p>
      ) : (
        <CommentBody body={comment.body} me={me} />
      )}
    </li>
  );
}
