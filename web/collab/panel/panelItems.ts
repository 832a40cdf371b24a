import type { Discussion, Suggestion, Thread } from "../discussionData";

/** The comments panel's two lists. */
export type PanelTab = "open" | "resolved";

/** One entry of the panel: a thread of its own or a suggestion (with its thread, if any). */
export type PanelItem =
  | { kind: "thread"; id: string; createdAt: string; thread: Thread }
  | { kind: "suggestion"; id: string; createdAt: string; suggestion: Suggestion };

const threadTab = (thread: Thread): PanelTab => (thread.resolvedAt ? "resolved" : "open");
const suggestionTab = (suggestion: Suggestion): PanelTab =>
  suggestion.status === "open" ? "open" : "resolved";

/** The items of one tab, oldest first (ISO times compare as text). */
export function panelItems(discussion: Discussion | null, tab: PanelTab): PanelItem[] {
  if (!discussion) return [];
  const items: PanelItem[] = [
    ...discussion.threads
      .filter((thread) => !thread.suggestionId && threadTab(thread) === tab)
      .map((thread) => ({
        kind: "thread" as const,
        id: thread.id,
        createdAt: thread.createdAt,
        thread,
      })),
    ...discussion.suggestions
      .filter((suggestion) => suggestionTab(suggestion) === tab)
      .map((suggestion) => ({
        kind: "suggestion" as const,
        id: suggestion.id,
        createdAt: suggestion.createdAt,
        suggestion,
      })),
  ];
  return items.sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
}

/** The tab that lists an item, or null when the discussion holds no such item. */
export function tabOf(discussion: Discussion | null, id: string): PanelTab | null {
  const thread = discussion?.threads.find((t) => t.id === id);
  if (thread) return threadTab(thread);
  const suggestion = discussion?.suggestions.find((s) => s.id === id);
  return suggestion ? suggestionTab(suggestion) : null;
}
