import type { Unvalidated } from "../platform/values/unvalidated";
import type { Comment, Discussion, Role, Suggestion, Thread } from "./discussionData";
import type { InviteServer } from "./discussionInvite";
import type { DiscussionRights } from "./discussionRights";
import type { DiscussionStore, DiscussionTransport } from "./discussionStore";
import type { DiscussionEditorProps } from "./editorDiscussion";
import type { MentionPerson } from "./mentions";
import type { Anchor } from "./suggestionDraft";
import type { Suggesting, SuggestingServer } from "./useSuggesting";

/** Everything a page's discussion needs of the server. */
export interface DiscussionServer extends DiscussionTransport, InviteServer, SuggestingServer {
  createThread(pageId: string, body: Record<string, unknown>): Promise<Unvalidated>;
  reply(threadId: string, text: string): Promise<Unvalidated>;
  setResolved(threadId: string, resolved: boolean): Promise<Unvalidated>;
  deleteThread(threadId: string): Promise<void>;
  editComment(commentId: string, text: string): Promise<Unvalidated>;
  deleteComment(commentId: string): Promise<void>;
  listMembers(pageId: string): Promise<Unvalidated>;
  notifyMentions(pageId: string, userIds: string[]): Promise<Unvalidated>;
  decideSuggestion(id: string, status: string): Promise<Unvalidated>;
  deleteSuggestion(id: string): Promise<void>;
  replySuggestion(id: string, text: string): Promise<Unvalidated>;
}

/** A comment being written on a passage. */
export interface PendingComment {
  anchor: Anchor;
  quote: string;
}

/** Where the margin's items sit, as the editor's layer measured them. */
export interface MarginLayout {
  tops: Record<string, number>;
  height: number;
}

/** What `useDiscussion` offers the page's surfaces. */
export interface DiscussionContextValue
  extends DiscussionRights, Omit<Suggesting, "onSuggestionDraft" | "endIfOwned" | "forget"> {
  pageId: string;
  store: DiscussionStore;
  data: Discussion | null;
  /** The first load failed and nothing was ever loaded (offline). */
  error: boolean;
  role: Role | null;
  me: string;
  canComment: boolean;
  canDecide: boolean;
  panelOpen: boolean;
  openPanel: (id?: string) => void;
  closePanel: () => void;
  activeId: string | null;
  setActiveId: (id: string | null) => void;
  pendingComment: PendingComment | null;
  clearPendingComment: () => void;
  candidates: MentionPerson[];
  canInvite: boolean;
  invite: (query: string) => Promise<MentionPerson | null>;
  userName: (id: string) => string;
  openCount: number;
  margin: boolean;
  layout: MarginLayout | null;
  editorProps: DiscussionEditorProps;
  /** Starts a thread on the pending passage, or on the whole page without one. */
  addThread: (body: string) => Promise<boolean>;
  /** Starts a thread on the whole page, leaving any pending passage as it is. */
  addPageThread: (body: string) => Promise<boolean>;
  reply: (threadId: string, body: string) => Promise<boolean>;
  setResolved: (thread: Thread, resolved: boolean) => Promise<void>;
  /** Asks first. */
  deleteThread: (thread: Thread) => Promise<void>;
  editComment: (comment: Comment, body: string) => Promise<boolean>;
  /** The first comment stands for its thread: deleting it deletes the thread. */
  deleteComment: (thread: Thread, comment: Comment) => Promise<void>;
  /** Applies the suggestions to the page through its editor, then closes those that fitted. */
  accept: (ids: readonly string[]) => void;
  reject: (suggestion: Suggestion) => Promise<void>;
  /** Takes back one's own open suggestion. */
  withdraw: (suggestion: Suggestion) => Promise<void>;
  /** The comments of a suggestion's thread, oldest first. */
  suggestionComments: (suggestionId: string) => Comment[];
  replyToSuggestion: (suggestion: Suggestion, body: string) => Promise<boolean>;
}
