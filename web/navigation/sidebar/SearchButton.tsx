import { Search } from "lucide-react";
import { useSettings } from "../../workspace/frame/settingsControls";
import { useKeyboardFrame } from "../../ui/feedback/keyboardFrame";
import { useKeyboardToolbarShown } from "../../ui/feedback/keyboardToolbar";
import { SHEET_BREAKPOINT } from "../../ui/metrics/breakpoints";
import { useWindowWidth } from "../../ui/metrics/windowQueries";
import { useQuickSwitcher } from "../../workspace/frame/pagePicker";
import { FLOATING_BUTTON_SIZE, place } from "./NewNoteButton";

/** The round "Search" button of phone-sized windows: opens the switcher. */
export function SearchButton({
  safeArea = { left: 0, bottom: 0 },
  hidden = false,
}: {
  safeArea?: { left: number; bottom: number };
  /** Leaves the button out (the drawer is open, or the screen has its own controls). */
  hidden?: boolean;
}) {
  const settings = useSettings();
  const switcher = useQuickSwitcher();
  const toolbar = useKeyboardToolbarShown();
  const keyboard = useKeyboardFrame();
  const width = useWindowWidth();
  if (hidden || settings.isOpen || switcher.isOpen || toolbar || keyboard.visible) return null;
  if (width >= SHEET_BREAKPOINT) return null;
  return (
    <button
      type="button"
      aria-label="Search"
      data-testid="search-button"
      className="fixed z-30 flex items-center justify-center rounded-full border border-border bg-background text-foreground shadow-lg active:scale-95"
      style={{
        width: FLOATING_BUTTON_SIZE,
        height: FLOATING_BUTTON_SIZE,
        left: place(safeArea.left),
        bottom: place(safeArea.bottom),
      }}
      onClick={switcher.openSwitcher}
    >
      <Search aria-hidden size={23} strokeWidth={2} />
    </button>
  );
}
