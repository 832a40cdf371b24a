import type { UserSortKey } from "./adminTypes";

/** The users list's sort and page. */
export interface UsersView {
  sort: UserSortKey;
  dir: "asc" | "desc";
  page: number;
}

/** The list's first view: newest sign-ups first. */
export const FIRST_USERS_VIEW: UsersView = { sort: "signedUp", dir: "desc", page: 1 };

const TEXT_COLUMNS: readonly UserSortKey[] = ["email", "name", "handle"];

/** Pressing a column's title: the same column flips, another starts in its natural order; page 1. */
export function sortByColumn(view: UsersView, column: UserSortKey): UsersView {
  if (view.sort === column)
    return { sort: column, dir: view.dir === "asc" ? "desc" : "asc", page: 1 };
  return { sort: column, dir: TEXT_COLUMNS.includes(column) ? "asc" : "desc", page: 1 };
}

/** The number of pages of a list: at least one. */
export function pageCount(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(total / Math.max(1, pageSize)));
}
