import { X } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { Button } from "../../ui/kit/Button";
import { Icon } from "../../ui/kit/Icon";
import { cn } from "../../ui/kit/cn";
import { lastInputModality } from "../../ui/motion/inputModality";
import { BottomSheet } from "../../ui/sheets/BottomSheet";
import { CommentComposer } from "../CommentComposer";
import { openItems } from "../discussionData";
import { useDiscussion } from "../DiscussionProvider";
import type { DiscussionContextValue } from "../discussionContextValue";
import { NewCommentCard } from "./NewCommentCard";
import { panelItems, tabOf, type PanelItem, type PanelTab } from "./panelItems";
import { SuggestionCard } from "./SuggestionCard";
import { ThreadCard } from "./ThreadCard";
import { useCardsShown } from "./useCardsShown";
import "../comments.css";

/** The panel's width at the side of a pane. */
export const PANEL_WIDTH = 320;
/** The narrowest pane that keeps the page readable beside the panel. */
export const PANEL_MIN_PANE = 560 + PANEL_WIDTH;
/** How far above a selected card the list scrolls. */
const SCROLL_MARGIN = 12;

/** The page's discussion while its panel is open: a column at the side, or a bottom sheet. */
export function CommentsPanel({ side }: { side: boolean }) {
  const discussion = useDiscussion();
  const [fromKeyboard] = useState(() => lastInputModality() === "keyboard");
  if (!discussion?.panelOpen) return null;
  if (side)
    return (
      <aside
        aria-label="Comments"
        data-testid="comments-panel"
        className={cn(
          "flex h-full min-h-0 shrink-0 flex-col border-l border-border bg-background",
          !fromKeyboard && "pgw-comments-slide",
        )}
        style={{ width: PANEL_WIDTH }}
      >
        <PanelContent discussion={discussion} />
      </aside>
    );
  return (
    <BottomSheet
      name="comments"
      host="root"
      testID="comments-sheet"
      backdropLabel="Close"
      onClose={discussion.closePanel}
      panelProps={{ role: "dialog", "aria-label": "Comments" }}
      panelClassName="flex h-[75vh] w-full flex-col rounded-t-2xl border border-border bg-background"
    >
      <div data-testid="comments-panel" className="flex min-h-0 flex-1 flex-col">
        <PanelContent discussion={discussion} />
      </div>
    </BottomSheet>
  );
}

function PanelContent({ discussion }: { discussion: DiscussionContextValue }) {
  const { data, activeId, pendingComment, canComment } = discussion;
  const [tab, setTab] = useState<PanelTab>("open");
  const list = useRef<HTMLDivElement | null>(null);
  const cards = useRef(new Map<string, HTMLElement>());

  // A newly selected item's tab is shown, and its card brought into view.
  const latestData = useRef(data);
  latestData.current = data;
  useEffect(() => {
    const holding = activeId ? tabOf(latestData.current, activeId) : null;
    if (holding) setTab(holding);
  }, [activeId]);
  useEffect(() => {
    const card = activeId ? cards.current.get(activeId) : undefined;
    const scroller = list.current;
    if (!card || !scroller) return;
    const top =
      card.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    scroller.scrollTop = Math.max(0, top - SCROLL_MARGIN);
  }, [activeId, tab]);

  const items = panelItems(data, tab);
  const activeAt = activeId ? items.findIndex((item) => item.id === activeId) : -1;
  const shown = useCardsShown(items.length, tab, activeAt + 1);
  const pending = tab === "open" && canComment ? pendingComment : null;
  const openSuggestions = openItems(data).suggestions;
  const cardRef = (id: string) => (element: HTMLElement | null) => {
    if (element) cards.current.set(id, element);
    else cards.current.delete(id);
  };

  return (
    <>
      <div className="flex shrink-0 items-center gap-2 border-b border-border px-3 py-2">
        <h2 className="text-sm font-semibold">Comments</h2>
        <div role="tablist" aria-label="Comment lists" className="flex flex-1 gap-1">
          <TabButton selected={tab === "open"} onClick={() => setTab("open")}>
            Open
          </TabButton>
          <TabButton selected={tab === "resolved"} onClick={() => setTab("resolved")}>
            Resolved
          </TabButton>
        </div>
        <button
          type="button"
          aria-label="Close comments"
          className="flex h-7 w-7 items-center justify-center rounded-md text-muted-foreground hover:bg-accent"
          onClick={discussion.closePanel}
        >
          <Icon as={X} size={14} />
        </button>
      </div>
      <div ref={list} className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-3">
        {discussion.suggesting && (
          <p className="text-xs text-muted-foreground" data-testid="suggesting-note">
            {discussion.canToggleSuggesting
              ? "Suggesting: what you type becomes suggestions. Turn it off in the header."
              : "Your edits are suggestions: type in the page, the owner accepts or rejects them."}
          </p>
        )}
        {pending && <NewCommentCard pending={pending} discussion={discussion} />}
        {tab === "open" && discussion.canDecide && openSuggestions.length > 1 && (
          <Button
            size="sm"
            variant="outline"
            className="self-start"
            onClick={() => discussion.accept(openSuggestions.map((s) => s.id))}
          >
            {`Accept all ${openSuggestions.length} suggestions`}
          </Button>
        )}
        {!data ? (
          discussion.error && <Empty>Comments are not available offline.</Empty>
        ) : items.length === 0 && !pending ? (
          <Empty>
            {tab === "resolved"
              ? "Nothing resolved yet."
              : canComment
                ? "No comments yet. Select text to comment on it."
                : "No comments yet."}
          </Empty>
        ) : (
          items
            .slice(0, shown)
            .map((item) => (
              <ItemCard
                key={item.id}
                item={item}
                discussion={discussion}
                frameRef={cardRef(item.id)}
              />
            ))
        )}
      </div>
      {tab === "open" && canComment && data && (
        <div className="shrink-0 border-t border-border p-3">
          <CommentComposer
            placeholder="Comment on this page…"
            candidates={discussion.candidates}
            canInvite={discussion.canInvite}
            onInvite={discussion.invite}
            onSubmit={discussion.addPageThread}
            testID="page-comment-composer"
          />
        </div>
      )}
    </>
  );
}

/** The card of one listed item, as the panel and the margin draw it. */
export function ItemCard({
  item,
  discussion,
  frameRef,
}: {
  item: PanelItem;
  discussion: DiscussionContextValue;
  frameRef?: (element: HTMLElement | null) => void;
}) {
  const selected = discussion.activeId === item.id;
  return item.kind === "thread" ? (
    <ThreadCard
      thread={item.thread}
      discussion={discussion}
      selected={selected}
      frameRef={frameRef}
    />
  ) : (
    <SuggestionCard
      suggestion={item.suggestion}
      discussion={discussion}
      selected={selected}
      frameRef={frameRef}
    />
  );
}

function TabButton({
  selected,
  onClick,
  children,
}: {
  selected: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={selected}
      className={cn(
        "rounded-md px-2 py-1 text-sm",
        selected
          ? "bg-accent font-medium text-foreground"
          : "text-muted-foreground hover:bg-accent",
      )}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function Empty({ children }: { children: ReactNode }) {
  return <p className="py-6 text-center text-sm text-muted-foreground">{children}</p>;
}
