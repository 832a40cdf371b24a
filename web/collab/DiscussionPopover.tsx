import { X } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Button } from "../ui/kit/Button";
import { Icon } from "../ui/kit/Icon";
import { relativeTime } from "../workspace/timeLabels";
import { CommentBody } from "./CommentBody";
import { CommentComposer } from "./CommentComposer";
import type { Thread } from "./discussionData";
import { useDiscussion, type DiscussionContextValue } from "./DiscussionProvider";
import { PersonMenuButton } from "./safety/PersonMenuButton";
import { useBlocks } from "./safety/SafetyProvider";
import "./comments.css";

/**
 * The comment being written, or the thread chosen in the text, in a card at the pane's side.
 * It shows while the discussion's panel is open and has something to show; the comments panel
 * takes its place once the page has one.
 */
export function DiscussionPopover() {
  const discussion = useDiscussion();
  if (!discussion?.panelOpen) return null;
  const { pendingComment, activeId, data } = discussion;
  const thread = activeId ? data?.threads.find((t) => t.id === activeId) : undefined;
  if (pendingComment && discussion.canComment)
    return (
      <Card label="New comment" onClose={discussion.closePanel}>
        <Quote text={pendingComment.quote} />
        <CommentComposer
          key={JSON.stringify(pendingComment.anchor)}
          placeholder="Add a comment…"
          candidates={discussion.candidates}
          canInvite={discussion.canInvite}
          onInvite={discussion.invite}
          onSubmit={discussion.addThread}
          onCancel={discussion.clearPendingComment}
          autoFocus
        />
      </Card>
    );
  if (!thread) return null;
  return (
    <Card label="Comment thread" onClose={discussion.closePanel}>
      <ThreadView thread={thread} discussion={discussion} />
    </Card>
  );
}

function Card({
  label,
  onClose,
  children,
}: {
  label: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <section
      aria-label={label}
      data-testid="discussion-card"
      className="absolute bottom-4 right-4 z-40 flex max-h-[70%] w-[min(320px,calc(100%-2rem))] flex-col gap-3 overflow-y-auto rounded-lg border border-border bg-background p-3 text-foreground shadow-lg"
    >
      <div className="flex items-center justify-between">
        <h2 className="text-sm font-semibold">{label}</h2>
        <button
          type="button"
          aria-label="Close comments"
          className="flex h-7 w-7 items-center justify-center rounded-md text-muted-foreground hover:bg-accent"
          onClick={onClose}
        >
          <Icon as={X} size={14} />
        </button>
      </div>
      {children}
    </section>
  );
}

function Quote({ text }: { text: string }) {
  return text ? (
    <blockquote className="pgw-comment-quote pl-2 text-sm text-muted-foreground">{text}</blockquote>
  ) : null;
}

function ThreadView({
  thread,
  discussion,
}: {
  thread: Thread;
  discussion: DiscussionContextValue;
}) {
  const { me, userName, data } = discussion;
  const blocked = useBlocks().ids;
  const [shown, setShown] = useState<ReadonlySet<string>>(new Set());
  const resolved = thread.resolvedAt !== null;
  return (
    <>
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
        {thread.comments.map((comment) => {
          const author = data?.users[comment.authorId];
          return (
            <li key={comment.id} className="flex flex-col gap-1" data-testid="thread-comment">
              <div className="flex items-center gap-2 text-xs text-muted-foreground">
                <span className="font-semibold text-foreground">{userName(comment.authorId)}</span>
                <span>
                  {relativeTime(comment.createdAt)}
                  {comment.editedAt ? " · edited" : ""}
                </span>
                <span className="flex-1" />
                {comment.authorId !== me && author && <PersonMenuButton user={author} size={24} />}
              </div>
              {blocked.has(comment.authorId) && !shown.has(comment.id) ? (
                <p className="flex items-center gap-2 text-sm italic text-muted-foreground">
                  Comment from a blocked user
                  <Button
                    size="sm"
                    variant="ghost"
                    onClick={() => setShown((ids) => new Set(ids).add(comment.id))}
                  >
                    Show
                  </Button>
                </p>
              ) : (
                <CommentBody body={comment.body} me={me} />
              )}
            </li>
          );
        })}
      </ol>
      {resolved
        ? thread.resolvedBy && (
            <p className="text-xs text-muted-foreground">{`Resolved by ${userName(thread.resolvedBy)}`}</p>
          )
        : discussion.canComment && (
            <CommentComposer
              key={thread.id}
              placeholder="Reply…"
              candidates={discussion.candidates}
              canInvite={discussion.canInvite}
              onInvite={discussion.invite}
              onSubmit={(body) => discussion.reply(thread.id, body)}
              testID="reply-composer"
            />
          )}
    </>
  );
}
