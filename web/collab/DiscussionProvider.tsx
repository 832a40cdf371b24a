import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { PaneContext } from "../workspace/tabs/tabsContext";
import { useFeedback } from "../ui/feedback/FeedbackProvider";
import { notePageInteraction } from "../workspace/pageInteraction";
import { useWorkspace } from "../workspace/workspaceContext";
import type {
  DiscussionContextValue,
  DiscussionServer,
  MarginLayout,
  PendingComment,
} from "./discussionContextValue";
import { openItems, type Role } from "./discussionData";
import { onDiscussionFocus, takeDiscussionFocus } from "./discussionFocus";
import { canCommentAs, canDecideAs, discussionRights } from "./discussionRights";
import { DiscussionStore } from "./discussionStore";
import type { DiscussionEditorProps } from "./editorDiscussion";
import { parseLayout, parsePending } from "./editorDiscussionReplies";
import { editorDiscussionData } from "./layerData";
import { useBlocks } from "./safety/safetyContext";
import { usePageMembers } from "./usePageMembers";
import { useSuggestionDecisions } from "./useSuggestionDecisions";
import { useSuggesting } from "./useSuggesting";
import { useThreadActions } from "./useThreadActions";

const DiscussionContext = createContext<DiscussionContextValue | null>(null);

/** Props of `DiscussionProvider`. */
export interface DiscussionProviderProps {
  pageId: string;
  /** The page's role as the page view knows it; the server's answer wins once loaded. */
  role: string | null;
  /** The page exists on the server and is not in the trash. */
  enabled: boolean;
  /** The pane is wide enough for the comments margin. */
  marginAvailable?: boolean;
  /** The page is locked, so accepted suggestions cannot change it. */
  locked?: boolean;
  children: ReactNode;
}

const ROLES = new Set(["owner", "edit", "comment", "view"]);
const asRole = (role: string | null | undefined): Role | null =>
  role && ROLES.has(role) ? (role as Role) : null;

/** A page's discussion: loaded from the server, kept fresh live, and offered with its rights. */
export function DiscussionProvider(props: DiscussionProviderProps) {
  const { transport, live } = useWorkspace();
  return (
    <DiscussionContext.Provider value={usePageDiscussion(props, transport, live)}>
      {props.children}
    </DiscussionContext.Provider>
  );
}

function usePageDiscussion(
  {
    pageId,
    role: knownRole,
    enabled,
    marginAvailable = false,
    locked = false,
  }: DiscussionProviderProps,
  server: DiscussionServer,
  live: ConstructorParameters<typeof DiscussionStore>[2],
): DiscussionContextValue {
  const { userId: me } = useWorkspace();
  const { toast, confirm } = useFeedback();
  const paneId = useContext(PaneContext);
  const blocks = useBlocks();
  const store = useMemo(() => new DiscussionStore(pageId, server, live), [pageId, server, live]);
  useEffect(() => {
    if (!enabled) return;
    store.start();
    return () => store.stop();
  }, [store, enabled]);
  // A role changed by the owner reaches the page view first, over the live socket; the
  // discussion, whose answer names the role too, is read again so suggesting follows at once.
  const roleShown = useRef(knownRole);
  useEffect(() => {
    if (roleShown.current === knownRole) return;
    roleShown.current = knownRole;
    if (enabled) void store.refresh();
  }, [store, enabled, knownRole]);
  const data = useSyncExternalStore(
    useCallback((listener: () => void) => store.subscribe(listener), [store]),
    () => store.get(),
  );
  const error = useSyncExternalStore(
    useCallback((listener: () => void) => store.subscribe(listener), [store]),
    () => store.error,
  );

  const role = data?.myRole ?? asRole(knownRole);
  const canComment = canCommentAs(role);
  const canDecide = canDecideAs(role);
  const { onSuggestionDraft, endIfOwned, forget, ...suggestingState } = useSuggesting({
    pageId,
    enabled,
    role,
    me,
    data,
    store,
    server,
    toast,
  });
  const { suggesting, forkEpoch } = suggestingState;
  const [panelOpen, setPanelOpen] = useState(false);
  const [activeId, setActive] = useState<string | null>(null);
  const [pendingComment, setPendingComment] = useState<PendingComment | null>(null);
  const [layout, setLayout] = useState<MarginLayout | null>(null);
  const margin = marginAvailable && !panelOpen;

  // Read in callbacks that must keep their identity while the data changes.
  const latest = useRef({ data, margin });
  latest.current = { data, margin };

  const setActiveId = useCallback((id: string | null) => {
    const thread = latest.current.data?.threads.find((t) => t.id === id);
    setActive(thread?.suggestionId ?? id);
  }, []);
  const openPanel = useCallback(
    (id?: string) => {
      setPanelOpen(true);
      notePageInteraction(pageId, paneId);
      if (id !== undefined) setActiveId(id);
    },
    [pageId, paneId, setActiveId],
  );
  const closePanel = useCallback(() => {
    setPanelOpen(false);
    setActive(null);
    setPendingComment(null);
  }, []);

  // A wish to show an item, made before or while this page is open, is taken once.
  useEffect(() => {
    if (!enabled) return;
    const take = () => {
      const id = takeDiscussionFocus(pageId);
      if (!id) return;
      const thread = latest.current.data?.threads.find((t) => t.id === id);
      // The margin holds only open passages; anything else is shown in the panel.
      if (latest.current.margin && thread?.anchor && !thread.resolvedAt) setActiveId(id);
      else openPanel(id);
      void store.refresh();
    };
    take();
    return onDiscussionFocus((page) => page === pageId && take());
  }, [enabled, pageId, store, openPanel, setActiveId]);

  const { candidates, canInvite, invite, userName } = usePageMembers({
    pageId,
    enabled,
    canComment,
    role,
    me,
    data,
    server,
    feedback: { confirm, toast },
    panelOpen,
    composing: pendingComment !== null,
  });

  const open = openItems(data);
  const openCount = open.threads.length + open.suggestions.length;
  const rights = useMemo(() => discussionRights(me, role), [me, role]);

  const afterChange = useCallback(() => void store.refresh(), [store]);

  const threadActions = useThreadActions({
    pageId,
    me,
    server,
    store,
    feedback: { confirm, toast },
    pendingComment,
    setPendingComment,
    setActiveId,
    afterChange,
  });
  const { acceptRequest, onSuggestionsApplied, editorAttached, ...decisions } =
    useSuggestionDecisions({
      pageId,
      me,
      locked,
      data,
      server,
      store,
      toast,
      suggesting: { endIfOwned, forget },
      afterChange,
    });

  const shownActive = panelOpen || margin ? activeId : null;
  const discussionJson = useMemo(
    () =>
      JSON.stringify(
        editorDiscussionData(data, me, {
          activeId: shownActive,
          pending: canComment ? (pendingComment?.anchor ?? null) : null,
          blocked: blocks.ids,
          layout: margin,
          forkEpoch,
        }),
      ),
    [data, me, shownActive, pendingComment, canComment, blocks.ids, margin, forkEpoch],
  );
  const candidatesJson = useMemo(() => JSON.stringify(candidates), [candidates]);

  const editorProps = useMemo<DiscussionEditorProps>(
    () =>
      enabled
        ? {
            discussion: discussionJson,
            canComment,
            suggesting,
            onSuggestionDraft,
            onDiscussionEditor: async (attached) => editorAttached(attached),
            mentionCandidates: candidatesJson,
            canInvite,
            onMention: async (userId) => {
              await server.notifyMentions(pageId, [userId]).catch(() => undefined);
            },
            onMentionInvite: async (query) => JSON.stringify(await invite(query)),
            onComment: async (json) => {
              const made = parsePending(json);
              if (!made) return;
              setPendingComment(made);
              if (!latest.current.margin) openPanel();
            },
            onOpenDiscussion: async (id) => {
              if (latest.current.margin) setActiveId(id);
              else openPanel(id);
            },
            onDiscussionMessage: async (text) => toast(text),
            ...(acceptRequest ? { acceptRequest } : {}),
            onSuggestionsApplied,
            ...(margin
              ? { onDiscussionLayout: async (json: string) => setLayout(parseLayout(json)) }
              : {}),
          }
        : {},
    [
      enabled,
      discussionJson,
      canComment,
      candidatesJson,
      canInvite,
      server,
      pageId,
      invite,
      openPanel,
      setActiveId,
      toast,
      margin,
      acceptRequest,
      onSuggestionsApplied,
      editorAttached,
      suggesting,
      onSuggestionDraft,
    ],
  );

  return {
    pageId,
    store,
    data,
    error,
    role,
    me,
    canComment,
    canDecide,
    panelOpen,
    openPanel,
    closePanel,
    activeId,
    setActiveId,
    pendingComment,
    clearPendingComment: () => setPendingComment(null),
    candidates,
    canInvite,
    invite,
    userName,
    openCount,
    margin,
    layout: margin ? layout : null,
    editorProps,
    ...rights,
    ...suggestingState,
    ...threadActions,
    ...decisions,
  };
}

/** The page's discussion, or null outside a `DiscussionProvider`. */
export function useDiscussion(): DiscussionContextValue | null {
  return useContext(DiscussionContext);
}

const NO_PROPS: DiscussionEditorProps = {};

/** The editor's discussion properties, or none outside a provider. */
export function useDiscussionEditorProps(): DiscussionEditorProps {
  return useContext(DiscussionContext)?.editorProps ?? NO_PROPS;
}
