import { useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { observeResize } from "../../ui/metrics/observeResize";
import { openItems } from "../discussionData";
import { useDiscussion } from "../DiscussionProvider";
import type { DiscussionContextValue } from "../discussionContextValue";
import { ItemCard } from "./CommentsPanel";
import {
  layoutMargin,
  MARGIN_GAP,
  MARGIN_WIDTH,
  UNMEASURED_HEIGHT,
  type MarginItem,
} from "./layoutMargin";
import { NewCommentCard } from "./NewCommentCard";
import type { PanelItem } from "./panelItems";

/** The key the editor's layer reports the pending comment's line under. */
const PENDING = "pending";

/** The page's content, with the cards of its open items beside their lines when the pane is wide. */
export function WithCommentsMargin({ children }: { children: ReactNode }) {
  const discussion = useDiscussion();
  const items = useMemo(() => (discussion ? marginEntries(discussion) : []), [discussion]);
  const shown = discussion?.layout && items.length > 0;
  // One shape whether the margin shows or not: a new shape would remount the page's editor.
  return (
    <div className={shown ? "flex" : undefined}>
      <div className={shown ? "min-w-0 flex-1" : undefined}>{children}</div>
      {shown && <CommentsMargin discussion={discussion} entries={items} />}
    </div>
  );
}

type MarginEntry = { id: string; item: PanelItem | null };

/** What the margin holds: the pending comment and every open item the layer placed. */
function marginEntries(discussion: DiscussionContextValue): MarginEntry[] {
  const tops = discussion.layout?.tops ?? {};
  const open = openItems(discussion.data);
  const entries: MarginEntry[] = [];
  if (discussion.canComment && discussion.pendingComment && tops[PENDING] !== undefined)
    entries.push({ id: PENDING, item: null });
  for (const thread of open.threads)
    if (thread.anchor && tops[thread.id] !== undefined)
      entries.push({
        id: thread.id,
        item: { kind: "thread", id: thread.id, createdAt: thread.createdAt, thread },
      });
  for (const suggestion of open.suggestions)
    if (tops[suggestion.id] !== undefined)
      entries.push({
        id: suggestion.id,
        item: {
          kind: "suggestion",
          id: suggestion.id,
          createdAt: suggestion.createdAt,
          suggestion,
        },
      });
  return entries;
}

function CommentsMargin({
  discussion,
  entries,
}: {
  discussion: DiscussionContextValue;
  entries: MarginEntry[];
}) {
  const column = useRef<HTMLElement | null>(null);
  const offset = useEditorOffset(column, discussion.layout);
  const [heights, setHeights] = useState<Record<string, number>>({});
  const measured = useCardHeights(setHeights);
  const tops = discussion.layout?.tops ?? {};
  const active =
    discussion.pendingComment && tops[PENDING] !== undefined ? PENDING : discussion.activeId;
  const placed = layoutMargin(
    entries.map((entry): MarginItem => ({
      id: entry.id,
      top: (tops[entry.id] ?? 0) + offset,
      height: heights[entry.id] ?? UNMEASURED_HEIGHT,
    })),
    active,
    MARGIN_GAP,
  );
  return (
    <aside
      ref={column}
      aria-label="Comments beside the page"
      data-testid="comments-margin"
      className="relative shrink-0"
      style={{ width: MARGIN_WIDTH }}
    >
      {entries.map((entry) => (
        <div
          key={entry.id}
          ref={measured(entry.id)}
          data-margin-id={entry.id}
          className={
            // A card stays clear of the pane's right edge, where a scroll bar or the window ends.
            heights[entry.id] === undefined
              ? "absolute right-3 left-0"
              : "pgw-margin-card absolute right-3 left-0"
          }
          style={{
            transform: `translateY(${placed.get(entry.id) ?? 0}px)`,
            zIndex: entry.id === active ? 2 : 1,
          }}
        >
          {entry.item ? (
            <ItemCard item={entry.item} discussion={discussion} />
          ) : (
            discussion.pendingComment && (
              <NewCommentCard pending={discussion.pendingComment} discussion={discussion} />
            )
          )}
        </div>
      ))}
    </aside>
  );
}

/** How far below the margin's top the editor's text begins; measured again as the page lays out. */
function useEditorOffset(column: React.RefObject<HTMLElement | null>, layout: unknown): number {
  const [offset, setOffset] = useState(0);
  useLayoutEffect(() => {
    const margin = column.current;
    const editor = margin?.parentElement?.querySelector<HTMLElement>(".pgw-editor-root");
    if (!margin || !editor) return;
    const read = () =>
      setOffset(
        Math.round(editor.getBoundingClientRect().top - margin.getBoundingClientRect().top),
      );
    read();
    return observeResize([editor.parentElement ?? editor], read);
  }, [column, layout]);
  return offset;
}

/** A ref maker that keeps each card's height current. */
function useCardHeights(
  setHeights: (update: (h: Record<string, number>) => Record<string, number>) => void,
) {
  const stops = useRef(new Map<string, () => void>());
  return useCallback(
    (id: string) => (element: HTMLElement | null) => {
      stops.current.get(id)?.();
      stops.current.delete(id);
      if (!element) return;
      const read = () => {
        const height = Math.round(element.getBoundingClientRect().height);
        setHeights((h) => (h[id] === height ? h : { ...h, [id]: height }));
      };
      read();
      stops.current.set(id, observeResize([element], read));
    },
    [setHeights],
  );
}
