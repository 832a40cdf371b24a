import { cva, type VariantProps } from "class-variance-authority";
import { forwardRef, type ButtonHTMLAttributes } from "react";
import { cn } from "./cn";
import { TextClassContext } from "./Text";

/** Surface classes of each button variant and size. */
export const buttonVariants = cva(
  "group inline-flex shrink-0 items-center justify-center gap-2 whitespace-nowrap rounded-md text-sm font-medium outline-none transition-all focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:pointer-events-none disabled:opacity-50 [&_svg]:pointer-events-none [&_svg:not([class*='size-'])]:size-4",
  {
    variants: {
      variant: {
        default: "bg-primary shadow-sm hover:bg-primary/90 active:bg-primary/90",
        destructive:
          "bg-destructive shadow-sm hover:bg-destructive/90 focus-visible:ring-destructive/20 active:bg-destructive/90 dark:bg-destructive/60 dark:focus-visible:ring-destructive/40",
        outline:
          "border border-border bg-background shadow-sm hover:bg-accent active:bg-accent dark:border-input dark:bg-input/30 dark:hover:bg-input/50 dark:active:bg-input/50",
        secondary: "bg-secondary shadow-sm hover:bg-secondary/80 active:bg-secondary/80",
        ghost: "hover:bg-accent active:bg-accent dark:hover:bg-accent/50 dark:active:bg-accent/50",
        link: "",
      },
      size: {
        default: "h-10 px-4 py-2 has-[>svg]:px-3 sm:h-9",
        sm: "h-9 gap-1.5 rounded-md px-3 has-[>svg]:px-2.5 sm:h-8",
        lg: "h-11 rounded-md px-6 has-[>svg]:px-4 sm:h-10",
        icon: "h-10 w-10 sm:h-9 sm:w-9",
      },
    },
    defaultVariants: { variant: "default", size: "default" },
  },
);

/** Label classes of each button variant. */
export const buttonTextVariants = cva("text-sm font-medium text-foreground", {
  variants: {
    variant: {
      default: "text-primary-foreground",
      destructive: "text-white",
      outline: "group-hover:text-accent-foreground group-active:text-accent-foreground",
      secondary: "text-secondary-foreground",
      ghost: "group-active:text-accent-foreground",
      link: "text-primary group-hover:underline group-active:underline underline-offset-4",
    },
    size: { default: "", sm: "", lg: "", icon: "" },
  },
  defaultVariants: { variant: "default", size: "default" },
});

/** Props of `Button`. */
export interface ButtonProps
  extends ButtonHTMLAttributes<HTMLButtonElement>, VariantProps<typeof buttonVariants> {}

/** A pressable with the kit's look; `Text` inside it takes the label classes of its variant. */
export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { variant, size, className, type = "button", ...props },
  ref,
) {
  return (
    <TextClassContext.Provider value={buttonTextVariants({ variant, size })}>
      <button
        ref={ref}
        type={type}
        className={cn(
          buttonVariants({ variant, size }),
          buttonTextVariants({ variant, size }),
          className,
        )}
        {...props}
      />
    </TextClassContext.Provider>
  );
});
