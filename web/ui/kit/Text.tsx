import { Slot } from "@radix-ui/react-slot";
import { cva, type VariantProps } from "class-variance-authority";
import { createContext, useContext, type ComponentPropsWithoutRef } from "react";
import { cn } from "./cn";

/** Classes an enclosing component adds to every `Text` inside it. */
export const TextClassContext = createContext<string | undefined>(undefined);

/** Classes of each text variant. */
export const textVariants = cva("select-text font-sans text-base text-foreground", {
  variants: {
    variant: {
      default: "",
      h1: "scroll-m-20 text-balance text-center text-4xl font-extrabold tracking-tight",
      h2: "scroll-m-20 border-b border-border pb-2 text-3xl font-semibold tracking-tight first:mt-0",
      h3: "scroll-m-20 text-2xl font-semibold tracking-tight",
      h4: "scroll-m-20 text-xl font-semibold tracking-tight",
      p: "mt-3 leading-7 sm:mt-6",
      blockquote: "mt-4 border-l-2 pl-3 italic sm:mt-6 sm:pl-6",
      code: "relative rounded bg-muted px-[0.3rem] py-[0.2rem] font-mono text-sm font-semibold",
      lead: "text-xl text-muted-foreground",
      large: "text-lg font-semibold",
      small: "text-sm font-medium leading-none",
      muted: "text-sm text-muted-foreground",
    },
  },
  defaultVariants: { variant: "default" },
});

type TextVariant = NonNullable<VariantProps<typeof textVariants>["variant"]>;

const ELEMENTS: Partial<
  Record<TextVariant, "h1" | "h2" | "h3" | "h4" | "p" | "blockquote" | "code">
> = {
  h1: "h1",
  h2: "h2",
  h3: "h3",
  h4: "h4",
  p: "p",
  blockquote: "blockquote",
  code: "code",
};

const ROLES: Partial<Record<TextVariant, { role: string; "aria-level"?: number }>> = {
  h1: { role: "heading", "aria-level": 1 },
  h2: { role: "heading", "aria-level": 2 },
  h3: { role: "heading", "aria-level": 3 },
  h4: { role: "heading", "aria-level": 4 },
  blockquote: { role: "blockquote" },
  code: { role: "code" },
};

/** Props of `Text`. */
export interface TextProps
  extends ComponentPropsWithoutRef<"span">, VariantProps<typeof textVariants> {
  asChild?: boolean;
}

/** Themed text; `asChild` styles the single child element instead of rendering one. */
export function Text({ variant = "default", asChild = false, className, ...props }: TextProps) {
  const inherited = useContext(TextClassContext);
  const key = variant ?? "default";
  const Element = asChild ? Slot : (ELEMENTS[key] ?? "span");
  return (
    <Element
      {...ROLES[key]}
      className={cn(textVariants({ variant: key }), inherited, className)}
      {...props}
    />
  );
}
