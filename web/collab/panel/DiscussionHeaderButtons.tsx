import { MessageSquare } from "lucide-react";
import { Icon } from "../../ui/kit/Icon";
import { cn } from "../../ui/kit/cn";
import { useDiscussion } from "../DiscussionProvider";

/** The header's discussion button: opens or closes the comments panel and shows the open count. */
export function DiscussionHeaderButtons({ phone = false }: { phone?: boolean }) {
  const discussion = useDiscussion();
  if (!discussion?.role) return null;
  const { openCount, panelOpen } = discussion;
  return (
    <button
      type="button"
      aria-label={openCount > 0 ? `Comments, ${openCount} open` : "Comments"}
      title="Comments"
      aria-pressed={panelOpen}
      data-testid="comments-button"
      className={cn(
        "flex h-8 min-w-8 items-center justify-center gap-1 rounded-md px-1.5 text-sm text-muted-foreground hover:bg-accent",
        panelOpen && "bg-accent text-foreground",
      )}
      onClick={() => (panelOpen ? discussion.closePanel() : discussion.openPanel())}
    >
      <Icon as={MessageSquare} size={phone ? 18 : 16} />
      {openCount > 0 && <span className="tabular-nums">{openCount}</span>}
    </button>
  );
}
