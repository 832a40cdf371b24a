import { MessageSquare, PenLine } from "lucide-react";
import { Icon } from "../../ui/kit/Icon";
import { cn } from "../../ui/kit/cn";
import { useDiscussion } from "../DiscussionProvider";
import type { DiscussionContextValue } from "../discussionContextValue";

const headerButton =
  "flex h-8 min-w-8 items-center justify-center gap-1 rounded-md px-1.5 text-sm text-muted-foreground hover:bg-accent";

/** The header's discussion buttons: the suggest switch and the comments panel with its open count. */
export function DiscussionHeaderButtons({ phone = false }: { phone?: boolean }) {
  const discussion = useDiscussion();
  if (!discussion?.role) return null;
  const { openCount, panelOpen } = discussion;
  return (
    <>
      <SuggestSwitch discussion={discussion} phone={phone} />
      <button
        type="button"
        aria-label={openCount > 0 ? `Comments, ${openCount} open` : "Comments"}
        title="Comments"
        aria-pressed={panelOpen}
        data-testid="comments-button"
        className={cn(headerButton, panelOpen && "bg-accent text-foreground")}
        onClick={() => (panelOpen ? discussion.closePanel() : discussion.openPanel())}
      >
        <Icon as={MessageSquare} size={phone ? 18 : 16} />
        {openCount > 0 && <span className="tabular-nums">{openCount}</span>}
      </button>
    </>
  );
}

/** Owners and editors switch suggest mode; a commenter's edits are always suggestions. */
function SuggestSwitch({
  discussion,
  phone,
}: {
  discussion: DiscussionContextValue;
  phone: boolean;
}) {
  const { canToggleSuggesting, suggesting, role } = discussion;
  if (!canToggleSuggesting && role !== "comment") return null;
  return (
    <button
      type="button"
      role="switch"
      aria-checked={suggesting}
      aria-label={suggesting ? "Suggesting. Turn off" : "Suggest edits"}
      title={
        canToggleSuggesting ? "Suggest edits instead of editing" : "Your edits are suggestions"
      }
      disabled={!canToggleSuggesting}
      data-testid="suggest-switch"
      className={cn(
        headerButton,
        suggesting && "bg-accent text-foreground",
        !canToggleSuggesting && "cursor-default hover:bg-transparent",
      )}
      onClick={() => discussion.setSuggestMode(!suggesting)}
    >
      <Icon as={PenLine} size={phone ? 18 : 16} />
      {!phone && <span className="pgw-header-label">{suggesting ? "Suggesting" : "Suggest"}</span>}
    </button>
  );
}
