import type { ReactNode } from "react";
import { cn } from "../kit/cn";

/** A container that slides its content in from the side it was drilled from. */
export function DrillView({
  drill,
  children,
}: {
  drill?: "in" | "back" | string | null;
  children: ReactNode;
}) {
  return (
    <div
      data-testid="drill-view"
      className={cn(drill === "in" && "pgw-drill-in", drill === "back" && "pgw-drill-back")}
    >
      {children}
    </div>
  );
}
