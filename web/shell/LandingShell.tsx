import type { ReactNode } from "react";

/** The signed-in frame around the app shell. */
export function LandingShell({ children }: { children: ReactNode }) {
  return (
    <div data-testid="signed-in-shell" className="flex min-h-0 flex-1 flex-col bg-background">
      {children}
    </div>
  );
}
