import { Loader2, Plus } from "lucide-react";
import { useRef, useState } from "react";
import { useSettings } from "../../workspace/frame/settingsControls";
import { useKeyboardToolbarShown } from "../../ui/feedback/keyboardToolbar";
import { useQuickNote } from "../../inbox/useQuickNote";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { revealInSidebar } from "../../workspace/frame/revealInSidebar";
import { useQuickSwitcher } from "../../workspace/frame/pagePicker";
import { useTabsActions } from "../../workspace/tabs/tabsContext";

export const FLOATING_BUTTON_SIZE = 54;
export const FLOATING_BUTTON_MARGIN = 12;

const ROUND =
  "fixed z-30 flex items-center justify-center rounded-full bg-primary text-primary-foreground shadow-lg active:scale-95";

export function place(inset: number): number {
  return Math.max(inset, FLOATING_BUTTON_MARGIN) + FLOATING_BUTTON_MARGIN;
}

/** The round "New note" button of narrow windows: makes a quick note and opens it. */
export function NewNoteButton({
  safeArea = { right: 0, bottom: 0 },
  hidden = false,
}: {
  safeArea?: { right: number; bottom: number };
  /** Leaves the button out (the drawer is open, or the screen has its own controls). */
  hidden?: boolean;
}) {
  const quickNote = useQuickNote();
  const { open } = useTabsActions();
  const { toast } = useFeedback();
  const settings = useSettings();
  const toolbar = useKeyboardToolbarShown();
  const switcher = useQuickSwitcher();
  const busy = useRef(false);
  const [spinning, setSpinning] = useState(false);
  if (hidden || settings.isOpen || switcher.isOpen || toolbar) return null;
  const press = async () => {
    if (busy.current) return;
    busy.current = true;
    setSpinning(true);
    try {
      const id = await quickNote();
      revealInSidebar(id);
      open(id);
    } catch {
      toast("Could not create a note. Try again.");
    } finally {
      busy.current = false;
      setSpinning(false);
    }
  };
  return (
    <button
      type="button"
      aria-label="New note"
      data-testid="new-note-button"
      aria-busy={spinning}
      className={ROUND}
      style={{
        width: FLOATING_BUTTON_SIZE,
        height: FLOATING_BUTTON_SIZE,
        right: place(safeArea.right),
        bottom: place(safeArea.bottom),
      }}
      onClick={() => void press()}
    >
      {spinning ? (
        <Loader2 aria-hidden size={24} className="animate-spin" />
      ) : (
        <Plus aria-hidden size={26} strokeWidth={2} />
      )}
    </button>
  );
}
