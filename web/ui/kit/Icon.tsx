import type { LucideIcon, LucideProps } from "lucide-react";
import { cn } from "./cn";

/** Props of `Icon`: the icon component, its size and the usual SVG props. */
export interface IconProps extends Omit<LucideProps, "ref"> {
  as: LucideIcon;
  size?: number;
}

/** A line icon at size x size px in the foreground colour. */
export function Icon({ as: Glyph, size = 14, className, ...props }: IconProps) {
  return (
    <Glyph
      size={size}
      aria-hidden
      className={cn("shrink-0 text-foreground", className)}
      {...props}
    />
  );
}
