import { createContext, useContext, useEffect } from "react";
import { useQueryParams } from "../../account/screens/useQueryParams";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { navigate } from "../location";
import { runNewNote, type NewNoteOperations } from "../newNote";

/** The note operations "/new" uses; the workspace provides them once it runs. */
export const NewNoteOperationsContext = createContext<NewNoteOperations | null>(null);

/** "/new": makes a note once, on mount, and moves on to it. */
export function NewNoteRoute() {
  const query = useQueryParams();
  const operations = useContext(NewNoteOperationsContext);
  const { toast } = useFeedback();
  const search = query.toString();
  useEffect(() => {
    let shown = true;
    void runNewNote(new URLSearchParams(search), operations, {
      wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
      replace: (to) => navigate(to, { replace: true }),
      toast,
      stillShown: () => shown,
    });
    return () => {
      shown = false;
    };
    // Acts once per visit; a later change of the workspace must not make a second note.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return <div data-testid="new-note-screen" className="flex-1 bg-background" />;
}
