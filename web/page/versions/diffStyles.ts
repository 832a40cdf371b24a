/** Marks words a version added; the colours come from the editor palette. */
export const ADDED_STYLE =
  "background-color: var(--pgw-diff-add-bg); text-decoration: underline; text-decoration-color: var(--pgw-diff-add); text-underline-offset: 3px;";

/** Marks words and blocks a version removed, shown struck through where they stood. */
export const REMOVED_STYLE =
  "background-color: var(--pgw-diff-del-bg); color: var(--pgw-diff-del); text-decoration: line-through;";
