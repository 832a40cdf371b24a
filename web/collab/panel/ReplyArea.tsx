import { useState } from "react";
import { Button } from "../../ui/kit/Button";
import { CommentComposer } from "../CommentComposer";
import type { DiscussionContextValue } from "../discussionContextValue";

/** A card's reply: the composer while replying or while the card is selected, else "Reply". */
export function ReplyArea({
  itemId,
  selected,
  discussion,
  onSubmit,
  testID,
}: {
  itemId: string;
  selected: boolean;
  discussion: DiscussionContextValue;
  onSubmit: (body: string) => Promise<boolean>;
  testID: string;
}) {
  const [replying, setReplying] = useState(false);
  if (replying || selected) {
    return (
      <CommentComposer
        key={itemId}
        placeholder="Reply…"
        candidates={discussion.candidates}
        canInvite={discussion.canInvite}
        onInvite={discussion.invite}
        onSubmit={onSubmit}
        onCancel={() => setReplying(false)}
        autoFocus={replying}
        testID={testID}
      />
    );
  }
  return (
    <Button size="sm" variant="ghost" className="self-start" onClick={() => setReplying(true)}>
      Reply
    </Button>
  );
}
