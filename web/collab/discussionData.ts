import { field, inspect, type Unvalidated } from "../platform/values/unvalidated";
import type { Anchor, SuggestionKind } from "./suggestionDraft";

export type Role = "owner" | "edit" | "comment" | "view";

/** One comment of a thread. */
export interface Comment {
  id: string;
  authorId: string;
  body: string;
  createdAt: string;
  editedAt: string | null;
}

/** A comment thread on a passage (or on the whole page when `anchor` is null). */
export interface Thread {
  id: string;
  pageId: string;
  authorId: string;
  anchor: Anchor | null;
  quote: string;
  suggestionId: string | null;
  resolvedAt: string | null;
  resolvedBy: string | null;
  createdAt: string;
  comments: Comment[];
}

/** A proposed edit of a page. */
export interface Suggestion {
  id: string;
  pageId: string;
  authorId: string;
  kind: SuggestionKind;
  anchor: Anchor;
  quote: string;
  text: string;
  status: "open" | "accepted" | "rejected";
  decidedBy: string | null;
  decidedAt: string | null;
  createdAt: string;
}

/** A person as discussions show them. */
export interface DiscussionUser {
  id: string;
  name: string;
  handle: string | null;
  image: string | null;
}

/** Everything said about a page. */
export interface Discussion {
  threads: Thread[];
  suggestions: Suggestion[];
  users: Record<string, DiscussionUser>;
  myRole?: Role;
}

const text = (value: unknown, name: string): string => {
  const v = field(value, name);
  return typeof v === "string" ? v : "";
};
const textOrNull = (value: unknown, name: string): string | null => {
  const v = field(value, name);
  return typeof v === "string" ? v : null;
};
const list = (value: unknown, name: string): unknown[] => {
  const v = field(value, name);
  return Array.isArray(v) ? v : [];
};
const ROLES = new Set(["owner", "edit", "comment", "view"]);
const KINDS = new Set(["insert", "delete", "replace"]);
const STATUSES = new Set(["open", "accepted", "rejected"]);

/** A stored anchor, or null when it is not two positions (it then simply draws nothing). */
export function parseAnchor(value: unknown): Anchor | null {
  const start = field(value, "start");
  const end = field(value, "end");
  const isObject = (v: unknown) => typeof v === "object" && v !== null && !Array.isArray(v);
  return isObject(start) && isObject(end) ? { start, end } : null;
}

/** A comment as the server sent it. */
export function parseComment(value: unknown): Comment {
  return {
    id: text(value, "id"),
    authorId: text(value, "authorId"),
    body: text(value, "body"),
    createdAt: text(value, "createdAt"),
    editedAt: textOrNull(value, "editedAt"),
  };
}

/** A thread as the server sent it. */
export function parseThread(value: unknown): Thread {
  return {
    id: text(value, "id"),
    pageId: text(value, "pageId"),
    authorId: text(value, "authorId"),
    anchor: parseAnchor(field(value, "anchor")),
    quote: text(value, "quote"),
    suggestionId: textOrNull(value, "suggestionId"),
    resolvedAt: textOrNull(value, "resolvedAt"),
    resolvedBy: textOrNull(value, "resolvedBy"),
    createdAt: text(value, "createdAt"),
    comments: list(value, "comments").map(parseComment),
  };
}

/** One suggestion as the server sent it, or null when it is malformed. */
export function parseSuggestion(value: unknown): Suggestion | null {
  const anchor = parseAnchor(field(value, "anchor"));
  const kind = field(value, "kind");
  const status = field(value, "status");
  if (!anchor || !KINDS.has(kind as string) || !STATUSES.has(status as string)) return null;
  return {
    id: text(value, "id"),
    pageId: text(value, "pageId"),
    authorId: text(value, "authorId"),
    kind: kind as SuggestionKind,
    anchor,
    quote: text(value, "quote"),
    text: text(value, "text"),
    status: status as Suggestion["status"],
    decidedBy: textOrNull(value, "decidedBy"),
    decidedAt: textOrNull(value, "decidedAt"),
    createdAt: text(value, "createdAt"),
  };
}

/** A page's discussion as the server sent it; malformed entries are left out. */
export function parseDiscussion(raw: Unvalidated): Discussion {
  const value = inspect(raw);
  const users: Record<string, DiscussionUser> = {};
  const rawUsers = field(value, "users");
  if (typeof rawUsers === "object" && rawUsers !== null) {
    for (const [id, user] of Object.entries(rawUsers)) {
      users[id] = {
        id,
        name: text(user, "name"),
        handle: textOrNull(user, "handle"),
        image: textOrNull(user, "image"),
      };
    }
  }
  const role = field(value, "myRole");
  return {
    threads: list(value, "threads")
      .map(parseThread)
      .filter((t) => t.id !== ""),
    suggestions: list(value, "suggestions")
      .map(parseSuggestion)
      .filter((s): s is Suggestion => s !== null),
    users,
    ...(ROLES.has(role as string) ? { myRole: role as Role } : {}),
  };
}

/** What is still open: unresolved threads not about a suggestion, and open suggestions. */
export function openItems(discussion: Discussion | null): {
  threads: Thread[];
  suggestions: Suggestion[];
} {
  if (!discussion) return { threads: [], suggestions: [] };
  return {
    threads: discussion.threads.filter((t) => !t.resolvedAt && !t.suggestionId),
    suggestions: discussion.suggestions.filter((s) => s.status === "open"),
  };
}
