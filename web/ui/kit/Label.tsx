import * as LabelPrimitive from "@radix-ui/react-label";
import type { ComponentPropsWithoutRef } from "react";
import { cn } from "./cn";

/** Props of `Label`: the headless label's, with an optional disabled look. */
export interface LabelProps extends ComponentPropsWithoutRef<typeof LabelPrimitive.Root> {
  disabled?: boolean;
}

/** A control's caption; pressing it reaches the control it names. */
export function Label({ className, disabled, ...props }: LabelProps) {
  return (
    <LabelPrimitive.Root
      aria-disabled={disabled || undefined}
      className={cn(
        "flex select-none items-center gap-2 text-sm font-medium leading-none text-foreground group-data-[disabled=true]:pointer-events-none group-data-[disabled=true]:opacity-50 peer-disabled:cursor-not-allowed peer-disabled:opacity-50",
        disabled && "pointer-events-none opacity-50",
        className,
      )}
      {...props}
    />
  );
}
