import { forwardRef, type InputHTMLAttributes } from "react";
import { cn } from "./cn";

/** Props of `Input`; `editable` false dims it and turns pointer input off. */
export interface InputProps extends InputHTMLAttributes<HTMLInputElement> {
  editable?: boolean;
  placeholderClassName?: string;
}

/** A single-line text field in the kit's look. */
export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { className, placeholderClassName, editable = true, readOnly, ...props },
  ref,
) {
  return (
    <input
      ref={ref}
      readOnly={readOnly ?? !editable}
      className={cn(
        "flex h-10 w-full min-w-0 rounded-md border border-input bg-background px-3 py-1 font-sans text-base leading-5 text-foreground shadow-sm shadow-black/5 outline-none placeholder:text-muted-foreground focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 dark:bg-input/30 sm:h-9 md:text-sm",
        !editable && "pointer-events-none opacity-50",
        placeholderClassName,
        className,
      )}
      {...props}
    />
  );
});
