/** A user's standing on a document. */
export type Role = "owner" | "edit" | "comment" | "view";

/** Owners and editors change content; commenters and viewers only read it. */
export function canEdit(role: Role): boolean {
  return role === "owner" || role === "edit";
}
