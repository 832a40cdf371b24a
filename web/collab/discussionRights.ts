import type { Comment, Role, Thread } from "./discussionData";

/** Owners, editors and commenters may comment. */
export function canCommentAs(role: Role | string | null | undefined): boolean {
  return role === "owner" || role === "edit" || role === "comment";
}

/** Owners and editors decide on threads and suggestions. */
export function canDecideAs(role: Role | string | null | undefined): boolean {
  return role === "owner" || role === "edit";
}

/** What one user may do to threads and comments; the server checks each again. */
export interface DiscussionRights {
  canResolve(thread: Thread): boolean;
  canDeleteThread(thread: Thread): boolean;
  canEditComment(comment: Comment): boolean;
  canDeleteComment(thread: Thread, comment: Comment): boolean;
}

/** The rights of `me` with a role on the page. */
export function discussionRights(me: string, role: Role | null): DiscussionRights {
  const decides = canDecideAs(role);
  const comments = canCommentAs(role);
  const manages = (thread: Thread) => decides || (comments && thread.authorId === me);
  return {
    canResolve: manages,
    canDeleteThread: manages,
    canEditComment: (comment) => comments && comment.authorId === me,
    canDeleteComment: (thread, comment) =>
      thread.comments[0]?.id === comment.id ? manages(thread) : comment.authorId === me,
  };
}
