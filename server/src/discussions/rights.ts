import type { Role } from "../sync/roles.js";

/** Owners, editors and commenters may start threads and reply. */
export function canComment(role: Role): boolean {
  return role === "owner" || role === "edit" || role === "comment";
}

/** Owners and editors decide on threads and suggestions of others. */
export function canDecide(role: Role): boolean {
  return role === "owner" || role === "edit";
}

/** Who may resolve, reopen or delete a thread: deciders and the one who started it. */
export function canManageThread(role: Role, userId: string, threadAuthor: string): boolean {
  return canDecide(role) || (canComment(role) && userId === threadAuthor);
}
