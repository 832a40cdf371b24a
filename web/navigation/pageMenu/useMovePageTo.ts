import { useCallback } from "react";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import type { PageEntry } from "../../workspace/pages";
import { descendantIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { useQuickSwitcher } from "../switcher/QuickSwitcherProvider";
import { PICK_TOP_LEVEL } from "../switcher/switcherState";
import { quoted } from "./displayTitle";

/**
 * Moves a page under a parent the user picks, as one undo step; the page and everything below it
 * are never offered, and choosing the parent it has already does nothing.
 */
export function useMovePageTo(): (page: PageEntry) => Promise<void> {
  const { pickPage } = useQuickSwitcher();
  const { pages, undo, movePage } = useWorkspace();
  const { toast } = useFeedback();
  return useCallback(
    async (page: PageEntry) => {
      const choice = await pickPage({
        placeholder: `Move ${quoted(page.title)} to\u2026`,
        exclude: descendantIds(pages, page.id),
        topLevel: "Top level (no parent page)",
      });
      if (choice === null) return;
      const parentId = choice === PICK_TOP_LEVEL ? null : choice;
      if (parentId === page.parentId) return;
      const step = undo.capture(() => movePage(page.id, parentId));
      const parent = pages.find((candidate) => candidate.id === parentId);
      const where = parent ? `Moved to ${quoted(parent.title)}` : "Moved to the top level";
      toast(
        where,
        step ? { action: { label: "Undo", onPress: () => undo.undoStep(step) } } : undefined,
      );
    },
    [pickPage, pages, undo, movePage, toast],
  );
}
