import { useState, type Ref } from "react";
import { Button } from "../../ui/kit/Button";
import { relativeTime } from "../../workspace/timeLabels";
import { CommentBody } from "../CommentBody";
import type { Suggestion } from "../discussionData";
import type { DiscussionContextValue } from "../discussionContextValue";
import { ActionsButton } from "../safety/ActionsButton";
import { useContentSafetyItems } from "../safety/contentSafetyItems";
import { useBlocks } from "../safety/safetyContext";
import { displaySuggestionText, suggestionLabel } from "../suggestionText";
import { Byline, CardFrame } from "./CardFrame";
import { ReplyArea } from "./ReplyArea";

/** How much of a suggestion's quote and text a card shows. */
export const SUGGESTION_CARD_CHARS = 300;

/** A proposed edit: who proposed it, the change itself, and what became of it. */
export function SuggestionCard({
  suggestion,
  discussion,
  selected,
  frameRef,
}: {
  suggestion: Suggestion;
  discussion: DiscussionContextValue;
  selected: boolean;
  frameRef?: Ref<HTMLElement>;
}) {
  const { me, userName, data } = discussion;
  const blocked = useBlocks().ids.has(suggestion.authorId);
  const [shown, setShown] = useState(false);
  const author = data?.users[suggestion.authorId];
  const open = suggestion.status === "open";
  const comments = discussion.suggestionComments(suggestion.id);
  const safetyItems = useContentSafetyItems(
    "suggestion",
    suggestion.id,
    suggestion.authorId !== me ? author : null,
  );
  return (
    <CardFrame
      label="Suggestion"
      selected={selected}
      frameRef={frameRef}
      onSelect={() => !selected && discussion.setActiveId(suggestion.id)}
    >
      <div className="flex items-center gap-2 text-xs text-muted-foreground">
        <span className="shrink-0 rounded bg-amber-500/15 px-1.5 py-0.5 font-medium text-amber-700 dark:text-amber-300">
          Suggestion
        </span>
        <Byline name={userName(suggestion.authorId)} time={relativeTime(suggestion.createdAt)} />
        <span className="flex-1" />
        {safetyItems.length > 0 && (
          <ActionsButton
            label="Suggestion actions"
            items={safetyItems}
            style={{ width: 24, height: 24 }}
          />
        )}
      </div>
      {blocked && !shown ? (
        <p className="flex items-center gap-2 text-sm italic text-muted-foreground">
          Suggestion from a blocked user
          <Button size="sm" variant="ghost" onClick={() => setShown(true)}>
            Show
          </Button>
        </p>
      ) : (
        <SuggestionChange suggestion={suggestion} />
      )}
      {open ? (
        <div className="flex gap-2">
          {discussion.canDecide && (
            <>
              <Button size="sm" onClick={() => discussion.accept([suggestion.id])}>
                Accept
              </Button>
              <Button
                size="sm"
                variant="outline"
                onClick={() => void discussion.reject(suggestion)}
              >
                Reject
              </Button>
            </>
          )}
          {!discussion.canDecide && suggestion.authorId === me && (
            <Button
              size="sm"
              variant="outline"
              onClick={() => void discussion.withdraw(suggestion)}
            >
              Withdraw
            </Button>
          )}
        </div>
      ) : (
        <p className="text-xs text-muted-foreground">
          {suggestion.status === "accepted" ? "Accepted" : "Rejected"}
          {suggestion.decidedBy ? ` by ${userName(suggestion.decidedBy)}` : ""}
        </p>
      )}
      {comments.length > 0 && (
        <ol className="flex flex-col gap-3">
          {comments.map((comment) => (
            <li key={comment.id} className="flex flex-col gap-1" data-testid="suggestion-comment">
              <div className="flex items-center gap-2 text-xs text-muted-foreground">
                <Byline name={userName(comment.authorId)} time={relativeTime(comment.createdAt)} />
              </div>
              <CommentBody body={comment.body} me={me} />
            </li>
          ))}
        </ol>
      )}
      {open && discussion.canComment && (
        <ReplyArea
          itemId={suggestion.id}
          selected={selected}
          discussion={discussion}
          onSubmit={(body) => discussion.replyToSuggestion(suggestion, body)}
          testID="suggestion-reply-composer"
        />
      )}
    </CardFrame>
  );
}

function SuggestionChange({ suggestion }: { suggestion: Suggestion }) {
  const { kind, quote, text } = suggestion;
  const struck = <del>{displaySuggestionText(quote, SUGGESTION_CARD_CHARS)}</del>;
  const added = <ins>{displaySuggestionText(text, SUGGESTION_CARD_CHARS)}</ins>;
  return (
    <p className="break-words text-sm" aria-label={suggestionLabel(kind, quote, text)}>
      {kind === "insert" ? (
        <>Add: {added}</>
      ) : kind === "delete" ? (
        <>Delete: {struck}</>
      ) : (
        <>
          Replace {struck} with {added}
        </>
      )}
    </p>
  );
}
