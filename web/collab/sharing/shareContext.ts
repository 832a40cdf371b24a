import { createContext, useContext } from "react";
import type { RightAnchor } from "./placement";

/** A section as the share popover names it. */
export interface ShareSection {
  id: string;
  name: string;
  /** The owner, for a section someone else shares with the user. */
  ownerId?: string;
}

/** What the share provider offers: published pages, the username, and the popover. */
export interface ShareContextValue {
  /** Ids of the pages the user published to the web. */
  sharedIds: ReadonlySet<string>;
  /** The username: undefined until known, null when the user has none. */
  handle: string | null | undefined;
  setHandle(handle: string | null): void;
  markShared(pageId: string, shared: boolean): void;
  /** Opens the share popover of a page, hanging from the anchor when there is one. */
  openShare(pageId: string, anchor?: RightAnchor | null): void;
  openSectionShare(section: ShareSection, anchor?: RightAnchor | null): void;
  refresh(): void;
}

const nothing = () => undefined;

/** Outside a provider: nothing published, nothing known, and every action does nothing. */
export const INERT_SHARE: ShareContextValue = {
  sharedIds: new Set(),
  handle: undefined,
  setHandle: nothing,
  markShared: nothing,
  openShare: nothing,
  openSectionShare: nothing,
  refresh: nothing,
};

export const ShareContext = createContext<ShareContextValue>(INERT_SHARE);

/** The share context (inert outside `ShareProvider`). */
export function useShare(): ShareContextValue {
  return useContext(ShareContext);
}
