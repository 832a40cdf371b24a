import type { ReactNode } from "react";
import { cn } from "../kit/cn";

/** Content that rises into place as it appears. */
export function FadeUp({
  enabled = true,
  className,
  children,
}: {
  enabled?: boolean;
  className?: string;
  children: ReactNode;
}) {
  return <div className={cn(enabled && "pgw-fade-up", className)}>{children}</div>;
}
