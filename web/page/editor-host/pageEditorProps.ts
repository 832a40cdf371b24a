import type { FormatState } from "../../editor/keyboard-toolbar/toolbarStore";
import type { LinkMetadata } from "../../editor/link-previews/metadataCache";
import type { EditorBinding, PageEditorHandle } from "../../editor/page-editor/editorHandle";
import type { EditorVariant } from "../../editor/page-editor/editorFeatures";
import type { EditorAppearance } from "../../editor/page-editor/editorLook";
import type { ImageImportResult } from "../../editor/paste/replacePastedImage";
import type { PageLinkTarget } from "../../editor/plugins/pageDrop";
import type { ReminderEditorProps } from "../../editor/reminders/RemindersPlugin";
import type { Ref } from "react";

/** Props of the page editor; content crosses only as base64 shared-document updates. */
export interface PageEditorProps {
  pageId: string;
  ref?: Ref<PageEditorHandle>;
  dark?: boolean;
  placeholder?: string;
  palette?: Record<string, string>;
  textSizePx?: number;
  appearance?: EditorAppearance;
  variant?: EditorVariant;
  fill?: boolean;
  locked?: boolean;
  onReady?: () => Promise<void>;
  onFirstPaint?: () => Promise<void>;
  onLocalUpdate?: (update: string) => Promise<void>;
  onDerived?: (plainText: string, markdown: string) => Promise<void>;
  /** This editor's presence on the page as JSON, or null when it leaves. */
  onAwareness?: (clientId: number, state: string | null) => Promise<void>;
  onOpenPage?: (pageId: string) => Promise<void>;
  /** Opens a page this editor has just made, with the caret in its title. */
  onOpenNewPage?: (pageId: string) => Promise<void>;
  pageTitles?: string;
  onFocusTitle?: () => Promise<void>;
  /** Loads a pasted link's card metadata; without it cards keep their fallback. */
  onLoadLinkPreview?: (url: string) => Promise<LinkMetadata>;
  onFormatState?: (state: FormatState) => Promise<void>;
  /** The server address embeds are loaded through. */
  embedOrigin?: string;
  /** Fetches a pasted image link into the page's media. */
  onImportImage?: (url: string) => Promise<ImageImportResult>;
  /** Shows a short message to the user. */
  onMessage?: (text: string) => void;
  /** Pixels covered at the bottom of the window by keyboard bars. */
  bottomInset?: number;
  /** Offers the text-direction menu, a device preference. */
  showTextDirection?: boolean;
  /** The link for a page dropped into the text, or null to insert nothing. */
  onLinkPage?: (pageId: string) => Promise<PageLinkTarget | null>;
  /** Makes a sub-page of this page and answers its link; the slash menu offers "Page" with it. */
  onCreateSubPage?: () => Promise<{ url: string; title: string } | null>;
  /** The find bar opens here, by its shortcut or a find request; jumps to a hit work without it. */
  findShortcut?: boolean;
  /** Shows only this inbox item of the page; the counter asks for the caret in it. */
  inboxItem?: string;
  inboxFocusSeq?: number;
  /** Reminders on to-dos; without them the editor offers none. */
  reminders?: ReminderEditorProps;
  /** The discussion layer's data as JSON; without it no layer is drawn. */
  discussion?: string;
  /** The user may comment on this page. */
  canComment?: boolean;
  /** The user's typing goes into suggestions rather than the page. */
  suggesting?: boolean;
  /** A new comment's {anchor, quote} as JSON. */
  onComment?: (json: string) => Promise<void>;
  onOpenDiscussion?: (id: string) => Promise<void>;
  onDiscussionMessage?: (text: string) => Promise<void>;
  /** The comments margin's item tops and the editor's height as JSON; only with the margin. */
  onDiscussionLayout?: (json: string) => Promise<void>;
  /** Suggestions to apply to the page, as JSON {seq, items}. */
  acceptRequest?: string;
  onSuggestionsApplied?: (json: string) => Promise<void>;
  /** The suggesting editor's push of its fork's drafts as JSON {session, adopted, drafts, decided}. */
  onSuggestionDraft?: (json: string) => Promise<void>;
  /** This editor can (true) or no longer can (false) apply accepted suggestions. */
  onDiscussionEditor?: (attached: boolean) => Promise<void>;
  /** The people "@" offers, as a JSON list of {id, name, handle}; with `onMention` only. */
  mentionCandidates?: string;
  canInvite?: boolean;
  /** Asks the server to tell a person they were mentioned. */
  onMention?: (userId: string) => Promise<void>;
  /** Invites the person a query names; answers them as JSON, or "null". */
  onMentionInvite?: (query: string) => Promise<string>;
  /** Lets the user pick a template for an empty page; its document update in base64, or null. */
  onStartFromTemplate?: () => Promise<string | null>;
  /** Hands surfaces drawn over the text (the ink view) the editor and its document binding. */
  onEditorBinding?: (bound: EditorBinding | null) => void;
}
