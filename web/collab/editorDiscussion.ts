import { displaySuggestionText } from "./suggestionText";
import type { Anchor, SuggestionKind } from "./suggestionDraft";

/** A suggestion as the editor's layer draws it. */
export interface LayerSuggestion {
  id: string;
  kind: SuggestionKind;
  anchor: Anchor;
  quote: string;
  text: string;
  authorId: string;
  author: string;
}

/** What the editor's discussion layer draws, as sent to the editor in JSON. */
export interface EditorDiscussionData {
  me: string;
  /** The page's discussion has been read from the server at least once. */
  loaded: boolean;
  threads: { id: string; anchor: Anchor }[];
  suggestions: LayerSuggestion[];
  /** The ids of the user's own suggestions that were accepted. */
  accepted: string[];
  activeId: string | null;
  pending: Anchor | null;
  forkEpoch: number;
  layout: boolean;
}

/** Nothing to draw. */
export const EMPTY_DISCUSSION: EditorDiscussionData = {
  me: "",
  loaded: false,
  threads: [],
  suggestions: [],
  accepted: [],
  activeId: null,
  pending: null,
  forkEpoch: 0,
  layout: false,
};

/** Reads the layer's data; anything malformed reads as nothing to draw. */
export function parseEditorDiscussion(json: string | undefined): EditorDiscussionData {
  if (!json) return EMPTY_DISCUSSION;
  try {
    const value = JSON.parse(json) as Partial<EditorDiscussionData>;
    return {
      ...EMPTY_DISCUSSION,
      ...value,
      threads: Array.isArray(value.threads) ? value.threads : [],
      suggestions: Array.isArray(value.suggestions) ? value.suggestions : [],
      accepted: Array.isArray(value.accepted) ? value.accepted : [],
    };
  } catch {
    return EMPTY_DISCUSSION;
  }
}

/** Longest text on a suggestion flag. */
export const MAX_FLAG_TEXT = 60;

/** The text and title of an insertion flag. */
export function flagText(suggestion: Pick<LayerSuggestion, "text" | "author">): {
  text: string;
  title: string;
} {
  let text = displaySuggestionText(suggestion.text, MAX_FLAG_TEXT);
  if (text.length > MAX_FLAG_TEXT) text = `${text.slice(0, MAX_FLAG_TEXT - 1)}…`;
  return { text, title: `${suggestion.author}: add “${text}”` };
}

/** The discussion properties the page editor takes; every value crosses as text or a callback. */
export interface DiscussionEditorProps {
  discussion?: string;
  canComment?: boolean;
  suggesting?: boolean;
  /** The people "@" offers, as a JSON list of {id, name, handle}. */
  mentionCandidates?: string;
  canInvite?: boolean;
  /** Asks the server to tell a person they were mentioned in the page. */
  onMention?: (userId: string) => Promise<void>;
  /** Invites the person a query names; answers them as JSON, or "null". */
  onMentionInvite?: (query: string) => Promise<string>;
  onComment?: (json: string) => Promise<void>;
  onOpenDiscussion?: (id: string) => Promise<void>;
  onDiscussionMessage?: (text: string) => Promise<void>;
  onDiscussionLayout?: (json: string) => Promise<void>;
  /** Suggestions to apply to the page, as JSON {seq, items}; a new seq asks again. */
  acceptRequest?: string;
  /** What became of the suggestions asked for, as a JSON list of results. */
  onSuggestionsApplied?: (json: string) => Promise<void>;
  /** The suggesting editor's push {session, adopted, drafts, decided} as JSON. */
  onSuggestionDraft?: (json: string) => Promise<void>;
  /** An editor that can apply accepted suggestions came (true) or went (false). */
  onDiscussionEditor?: (attached: boolean) => Promise<void>;
}
