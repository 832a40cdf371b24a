import type { Comment, Discussion, Suggestion, Thread } from "./discussionData";

// Optimistic changes to a page's discussion: each answers new data and leaves the old untouched.

const mapThreads = (data: Discussion, change: (thread: Thread) => Thread | null): Discussion => ({
  ...data,
  threads: data.threads.flatMap((thread) => {
    const next = change(thread);
    return next ? [next] : [];
  }),
});

/** Adds a thread the server made, once. */
export function withThread(data: Discussion, thread: Thread): Discussion {
  if (data.threads.some((t) => t.id === thread.id)) return data;
  return { ...data, threads: [...data.threads, thread] };
}

/** Appends a reply to its thread, once. */
export function withReply(data: Discussion, threadId: string, comment: Comment): Discussion {
  return mapThreads(data, (t) =>
    t.id === threadId && !t.comments.some((c) => c.id === comment.id)
      ? { ...t, comments: [...t.comments, comment] }
      : t,
  );
}

/** Marks a thread resolved by `by` at `at`, or open again. */
export function withResolved(
  data: Discussion,
  threadId: string,
  resolved: { at: string; by: string } | null,
): Discussion {
  return mapThreads(data, (t) =>
    t.id === threadId
      ? { ...t, resolvedAt: resolved?.at ?? null, resolvedBy: resolved?.by ?? null }
      : t,
  );
}

/** Removes a thread. */
export function withoutThread(data: Discussion, threadId: string): Discussion {
  return mapThreads(data, (t) => (t.id === threadId ? null : t));
}

/** Replaces a comment wherever it is. */
export function withComment(data: Discussion, comment: Comment): Discussion {
  return mapThreads(data, (t) => ({
    ...t,
    comments: t.comments.map((c) => (c.id === comment.id ? comment : c)),
  }));
}

/** Removes a comment from every thread. */
export function withoutComment(data: Discussion, commentId: string): Discussion {
  return mapThreads(data, (t) => ({
    ...t,
    comments: t.comments.filter((c) => c.id !== commentId),
  }));
}

/** Merges a suggestion's new fields into it, or adds it when it is new. */
export function withSuggestion(
  data: Discussion,
  id: string,
  fields: Partial<Suggestion>,
  made?: Suggestion,
): Discussion {
  if (!data.suggestions.some((s) => s.id === id))
    return made ? { ...data, suggestions: [...data.suggestions, made] } : data;
  return {
    ...data,
    suggestions: data.suggestions.map((s) => (s.id === id ? { ...s, ...fields } : s)),
  };
}

/** Removes a suggestion. */
export function withoutSuggestion(data: Discussion, id: string): Discussion {
  return { ...data, suggestions: data.suggestions.filter((s) => s.id !== id) };
}
