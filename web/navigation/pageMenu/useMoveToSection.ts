import { useCallback } from "react";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { sectionOfPage } from "../../workspace/pageSections";
import { displaySectionName } from "../../workspace/sections";
import { useWorkspace } from "../../workspace/workspaceContext";

/** Moving a page's tree into another section as one undo step, with a toast that can undo it. */
export function useMoveToSection() {
  const workspace = useWorkspace();
  const { toast } = useFeedback();
  const { sections, undo, movePageToSection } = workspace;
  const sectionOf = useCallback(
    (pageId: string) => sectionOfPage(workspace.ws, workspace.pages, pageId),
    [workspace.ws, workspace.pages],
  );
  const moveTo = useCallback(
    (pageId: string, sectionId: string) => {
      const section = sections.find((candidate) => candidate.id === sectionId);
      if (!section) return;
      const step = undo.capture(() => movePageToSection(pageId, sectionId));
      if (!step) return;
      toast(`Moved to \u201C${displaySectionName(section)}\u201D`, {
        action: { label: "Undo", onPress: () => undo.undoStep(step) },
      });
    },
    [sections, undo, movePageToSection, toast],
  );
  return { sections, sectionOf, moveTo };
}
