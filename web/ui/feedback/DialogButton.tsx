import { forwardRef } from "react";
import { cn } from "../kit/cn";
import { SHEET_BREAKPOINT } from "../metrics/breakpoints";
import { useTouchMetrics } from "../metrics/useTextScale";
import { PressableFeedback } from "../motion/PressableFeedback";

/** Props of `DialogButton`. */
export interface DialogButtonProps {
  label: string;
  onPress: () => void;
  kind?: "primary" | "secondary" | "destructive";
  disabled?: boolean;
  testID?: string;
  className?: string;
}

const KINDS = {
  primary: "bg-primary text-primary-foreground hover:bg-primary/90 active:bg-primary/90",
  secondary: "border border-border bg-background text-foreground hover:bg-accent active:bg-accent",
  destructive:
    "bg-[rgb(220,38,38)] text-white hover:bg-[rgb(185,28,28)] active:bg-[rgb(185,28,28)] dark:bg-[rgb(239,68,68)] focus-visible:ring-[rgb(239,68,68)]/40",
} as const;

/** A dialog's action button; it scales when pressed on touch layouts only. */
export const DialogButton = forwardRef<HTMLButtonElement, DialogButtonProps>(function DialogButton(
  { label, onPress, kind = "primary", disabled, testID, className },
  ref,
) {
  const touch = useTouchMetrics(SHEET_BREAKPOINT);
  return (
    <PressableFeedback
      ref={ref}
      feedback={touch ? "scale" : false}
      disabled={disabled}
      data-testid={testID}
      onClick={onPress}
      style={touch ? { height: touch.row, fontSize: touch.text.body.size } : undefined}
      className={cn(
        "inline-flex h-9 items-center justify-center rounded-md px-4 text-sm font-medium outline-none focus-visible:ring-2 focus-visible:ring-ring/50 disabled:opacity-60",
        KINDS[kind],
        className,
      )}
    >
      {label}
    </PressableFeedback>
  );
});
