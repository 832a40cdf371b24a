import { useDiscussion } from "../DiscussionProvider";

/** Below a phone's header while suggesting: says so, and lets owners and editors stop. */
export function SuggestingPill() {
  const discussion = useDiscussion();
  if (!discussion?.suggesting) return null;
  const canLeave = discussion.canToggleSuggesting;
  return (
    <div className="flex shrink-0 justify-center pb-1">
      <div
        role="status"
        aria-label={
          canLeave ? "Suggesting. Your edits become suggestions" : "Your edits are suggestions"
        }
        data-testid="suggesting-pill"
        className="flex items-center gap-2 rounded-full bg-accent px-3 py-1 text-xs text-foreground"
      >
        <span>Suggesting</span>
        {canLeave && (
          <button
            type="button"
            aria-label="Stop suggesting"
            className="font-semibold text-primary"
            onClick={() => discussion.setSuggestMode(false)}
          >
            Done
          </button>
        )}
      </div>
    </div>
  );
}
