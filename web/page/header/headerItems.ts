/** The page's top bar as an ordered list of items, one model for the phone and wide layouts. */

export type HeaderItem =
  | "menu"
  | "breadcrumbs"
  | "daily"
  | "edited"
  | "locked"
  | "presence"
  | "suggest"
  | "comments"
  | "share"
  | "copy-link"
  | "favorite"
  | "page-menu"
  | "notifications";

export interface HeaderFacts {
  phone: boolean;
  /** The page is in the user's own workspace and not in its trash. */
  inWorkspace: boolean;
  /** The page is a daily note, with its neighbours to step to. */
  daily: boolean;
  edited: boolean;
  locked: boolean;
  /** The user may read and write the page's discussion. */
  discussion: boolean;
  /** The bell is not in the sidebar, so the bar carries it. */
  bell: boolean;
}

/** The bar's items in the order they are drawn. */
export function headerItems(facts: HeaderFacts): HeaderItem[] {
  const { inWorkspace, discussion, bell } = facts;
  const items: (HeaderItem | false)[] = facts.phone
    ? [
        "menu",
        "presence",
        bell && "notifications",
        "share",
        (inWorkspace || discussion) && "page-menu",
      ]
    : [
        "menu",
        "breadcrumbs",
        inWorkspace && facts.daily && "daily",
        inWorkspace && facts.edited && "edited",
        inWorkspace && facts.locked && "locked",
        "presence",
        discussion && "suggest",
        discussion && "comments",
        "share",
        inWorkspace && "copy-link",
        inWorkspace && "favorite",
        inWorkspace && "page-menu",
        bell && "notifications",
      ];
  return items.filter((item): item is HeaderItem => item !== false);
}
