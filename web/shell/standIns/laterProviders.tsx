import type { ReactNode } from "react";

// The signed-in stack names these providers in a fixed order. Each belongs to a subsystem that is
// not built yet; until its owner replaces it here, it only passes its children through and offers
// nothing, so no screen can come to depend on a service that does not exist.

type Children = { children: ReactNode };

/** Sharing (collaboration). */
export function ShareProvider({ children }: Children) {
  return children;
}
