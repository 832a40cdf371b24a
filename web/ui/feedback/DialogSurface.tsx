import type { ReactNode } from "react";
import { BottomSheet } from "../sheets/BottomSheet";
import { SHEET_BREAKPOINT } from "../metrics/breakpoints";
import { useBelow } from "../metrics/useTextScale";
import { OverlayModal } from "../overlay/OverlayModal";

/** Props of `DialogSurface`. */
export interface DialogSurfaceProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  testID?: string;
  name?: string;
}

/** The frame of a dialog: a bottom sheet on narrow windows, a centred modal card from the sheet breakpoint up. */
export function DialogSurface({
  title,
  onClose,
  children,
  testID = "app-dialog",
  name = "dialog",
}: DialogSurfaceProps) {
  const narrow = useBelow(SHEET_BREAKPOINT);
  if (narrow) {
    return (
      <BottomSheet
        name={name}
        host="root"
        onClose={onClose}
        testID={testID}
        backdropTestID="dialog-backdrop"
        backdropLabel="Close dialog"
        blur={3}
        panelProps={{ role: "dialog", "aria-modal": true, "aria-label": title }}
        panelClassName="w-full rounded-t-2xl border border-border bg-background p-5 pb-[calc(24px+env(safe-area-inset-bottom))] shadow-xl shadow-black/20 animate-in fade-in-0 pgw-reduce-fade"
      >
        <div className="mx-auto mb-4 h-1 w-10 rounded-full bg-border" aria-hidden />
        <div className="flex max-h-[80vh] flex-col gap-3 overflow-y-auto overscroll-contain">
          {children}
        </div>
      </BottomSheet>
    );
  }
  return (
    <OverlayModal onRequestClose={onClose} className="flex items-center justify-center">
      <div className="absolute inset-0 bg-black/40 backdrop-blur-[3px] duration-150 animate-in fade-in-0 pgw-reduce-fade">
        <button
          type="button"
          tabIndex={-1}
          aria-label="Close dialog"
          data-testid="dialog-backdrop"
          className="h-full w-full cursor-default"
          onClick={onClose}
        />
      </div>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        data-testid={testID}
        className="relative mx-4 flex w-full max-w-[420px] flex-col gap-3 rounded-xl border border-border bg-background p-5 shadow-xl shadow-black/20 duration-150 animate-in fade-in-0 zoom-in-95 pgw-reduce-fade"
      >
        {children}
      </div>
    </OverlayModal>
  );
}
