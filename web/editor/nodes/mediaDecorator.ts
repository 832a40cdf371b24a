import type { ReactNode } from "react";

/** Draws a media block or gallery in the visible editor. */
export type MediaDecorator = (kind: string, nodeKey: string) => ReactNode;

// The headless editor draws nothing; the visible editor's media blocks register their drawing.
let decorator: MediaDecorator | null = null;

/** Sets how media blocks are drawn. */
export function setMediaDecorator(next: MediaDecorator | null): void {
  decorator = next;
}

/** The drawing of one media block, or null when nothing draws them. */
export function decorateMedia(kind: string, nodeKey: string): ReactNode {
  return decorator ? decorator(kind, nodeKey) : null;
}
