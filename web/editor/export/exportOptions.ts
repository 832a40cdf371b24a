/** Where a page link may point in an export, or the text shown when it may not be linked. */
export type PageLinkTarget = { href: string } | { text: string };

/** Choices the caller makes for one export. */
export interface ExportOptions {
  /** The address of a stored media object, or nothing when it cannot be reached. */
  mediaUrl?: (kind: string, mediaId: string) => string | null | undefined;
  /** Where a link to another page goes, or the text standing in for it. */
  pageLink?: (pageId: string) => PageLinkTarget;
  /** Gives top-level blocks without a direction of their own `dir="auto"`. */
  autoDir?: boolean;
}
