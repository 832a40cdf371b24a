import { FocusScope } from "@radix-ui/react-focus-scope";
import { Portal } from "@radix-ui/react-portal";
import { useEffect, type HTMLAttributes } from "react";
import { cn } from "../kit/cn";

/** Props of `OverlayModal`. */
export interface OverlayModalProps extends HTMLAttributes<HTMLDivElement> {
  onRequestClose?: () => void;
}

/** A full-window modal layer: focus stays inside while it is open, returns when it closes, and Escape asks to close. */
export function OverlayModal({ onRequestClose, className, children, ...props }: OverlayModalProps) {
  useEffect(() => {
    if (!onRequestClose) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !event.defaultPrevented) onRequestClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onRequestClose]);
  return (
    <Portal>
      <FocusScope asChild trapped loop>
        <div className={cn("fixed inset-0 z-50", className)} {...props}>
          {children}
        </div>
      </FocusScope>
    </Portal>
  );
}
