import { createContext, useContext, useMemo, type ReactNode } from "react";
import { useOverlay } from "../../ui/overlay/useOverlay";
import { VersionHistoryDialog } from "./VersionHistoryDialog";

/** What `useVersionHistory` offers: the one history dialog of the app. */
export interface VersionHistoryValue {
  openVersionHistory(pageId: string): void;
  closeVersionHistory(): void;
  /** The page whose history is open, or null. */
  openPageId: string | null;
}

const VersionHistoryContext = createContext<VersionHistoryValue | null>(null);

/** Shows the version history of one page at a time over the signed-in screens. */
export function VersionHistoryProvider({ children }: { children: ReactNode }) {
  const overlay = useOverlay<string>();
  const { open, close, exited, openPayload, payload, closing } = overlay;
  const value = useMemo<VersionHistoryValue>(
    () => ({ openVersionHistory: open, closeVersionHistory: close, openPageId: openPayload }),
    [open, close, openPayload],
  );
  return (
    <VersionHistoryContext.Provider value={value}>
      {children}
      {payload !== null && (
        <VersionHistoryDialog
          key={payload}
          pageId={payload}
          closing={closing}
          onClose={close}
          onExited={exited}
        />
      )}
    </VersionHistoryContext.Provider>
  );
}

/** The version history dialog's controls; fails outside its provider. */
export function useVersionHistory(): VersionHistoryValue {
  const value = useContext(VersionHistoryContext);
  if (!value) throw new Error("useVersionHistory must be used inside VersionHistoryProvider");
  return value;
}
