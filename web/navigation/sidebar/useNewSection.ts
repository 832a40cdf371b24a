import { useCallback } from "react";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { useWorkspace } from "../../workspace/workspaceContext";

/** The name of a section made with a blank name. */
export const NEW_SECTION_NAME = "New section";

/** Runs the new-section dialog; resolves to the new section's id, or null when cancelled. */
export function useNewSection(onCreated: (sectionId: string) => void) {
  const { confirm } = useFeedback();
  const { createSection } = useWorkspace();
  return useCallback(async (): Promise<string | null> => {
    const made: { id: string | null } = { id: null };
    await confirm({
      title: "New section",
      body: "Group pages in the sidebar. You can share a whole section with other people.",
      field: { placeholder: "Section name", testID: "new-section-name" },
      confirmLabel: "Create",
      confirmTestID: "new-section-create",
      onConfirm: async (name) => {
        made.id = createSection(name.trim() || NEW_SECTION_NAME);
      },
    });
    if (made.id !== null) onCreated(made.id);
    return made.id;
  }, [confirm, createSection, onCreated]);
}
