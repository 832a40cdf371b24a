import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type RefObject,
} from "react";
import type { DiscussionEditorProps } from "../../collab/editorDiscussion";
import * as Y from "yjs";
import { fromBase64, toBase64 } from "../../sync/base64";
import type { StoredDoc } from "../../sync/storedDoc";
import { realTimers, type Timers } from "../../sync/timers";
import { editorCursors, type PresenceEntry } from "../../collab/presence";
import { DOM_ORIGIN } from "../../editor/page-doc/attachSharedDoc";
import { requestCaptureFocus } from "../../inbox/focusRequests";
import { PageEditor } from "./PageEditor";
import type { PageEditorProps } from "./pageEditorProps";
import type { PageEditorHandle } from "../../editor/page-editor/editorHandle";
import type { EditorAppearance } from "../../editor/page-editor/editorLook";
import type { LinkMetadata } from "../../editor/link-previews/metadataCache";
import type { ImageImportResult } from "../../editor/paste/replacePastedImage";
import type { PageLinkTarget } from "../../editor/plugins/pageDrop";
import { useDevicePref } from "../../ui/prefs/devicePrefs";
import { createHandleProxy } from "./handleProxy";
import { useShallowStable } from "./useShallowStable";
import type { FormatState } from "../../editor/keyboard-toolbar/toolbarStore";
import {
  initialHostState,
  isDocLoaded,
  isDomReady,
  nextHostState,
  type HostEffect,
  type HostEvent,
} from "./hostState";
import type { ReminderEditorProps } from "../../editor/reminders/RemindersPlugin";

/** How long an inactive pane holds remote updates before drawing them together. */
export const PASSIVE_BATCH_MS = 120;

/** What the editor host needs from the running workspace. */
export interface EditorHostServices {
  /** Opens the page document; the host decodes it only once the page has painted. */
  open(pageId: string): Promise<StoredDoc>;
  release(pageId: string): Promise<void>;
  /** Has `handOver` called before the open documents are written as the page goes away. */
  addEditHolder(handOver: () => void): () => void;
  setDerived(pageId: string, derived: { plainText: string; markdown: string }): Promise<void>;
  onEdited(pageId: string): void;
  openPage(pageId: string): void;
  mark(name: "editor-mount" | "editor-ready" | "editor-content"): void;
  /** Card metadata of a pasted link. */
  loadLinkPreview(url: string): Promise<LinkMetadata>;
  /** Fetches a pasted image link into the page's media. */
  importImage(pageId: string, url: string): Promise<ImageImportResult>;
  /** The server address embedded players load through. */
  embedOrigin?: string;
  /** Shows the editor's short messages to the user. */
  showMessage(text: string): void;
  /** The link for a page dropped into this page, or null. */
  linkPage(pageId: string, droppedId: string): Promise<PageLinkTarget | null>;
  /** Makes a sub-page of a page and answers its link. */
  createSubPage?(parentId: string): Promise<{ url: string; title: string } | null>;
  /** Publishes this editor's presence on a page through the live rooms (null removes it). */
  setAwareness(pageId: string, clientId: number, state: unknown): void;
  /** The presences of other editors on a page. */
  presenceOf(pageId: string): readonly PresenceEntry[];
  /** Calls the listener when the presences on a page may have changed. */
  subscribePresence(pageId: string, listener: () => void): () => void;
  /** The signed-in user, whose other devices are labelled as such. */
  userId: string;
  timers?: Pick<Timers, "setTimeout" | "clearTimeout">;
}

/** Props of the host view; the page view passes the page's look and state. */
export interface EditorHostViewProps {
  pageId: string;
  services: EditorHostServices;
  appearance?: EditorAppearance;
  locked?: boolean;
  passive?: boolean;
  dark?: boolean;
  palette?: Record<string, string>;
  fill?: boolean;
  placeholder?: string;
  /** Pixels covered at the bottom of the window by keyboard bars. */
  bottomInset?: number;
  pageTitles?: string;
  onFocusTitle?: () => void;
  onFormatState?: (state: FormatState) => Promise<void>;
  editorRef?: RefObject<PageEditorHandle | null>;
  undoRef?: RefObject<(() => void) | null>;
  /** Comment highlights and the comment action, when the page has a discussion. */
  discussionProps?: DiscussionEditorProps;
  /** Reminders on to-dos, when the feature is on. */
  reminders?: ReminderEditorProps;
  /** Shows only this inbox item of the page; the counter asks for the caret in it. */
  inboxItem?: string;
  inboxFocusSeq?: number;
  /** Whether find in page may open here at all (not over the handwriting view); default true. */
  findInPage?: boolean;
  /** Text size in px instead of the appearance's. */
  textSizePx?: number;
  onEditorBinding?: PageEditorProps["onEditorBinding"];
  onStartFromTemplate?: PageEditorProps["onStartFromTemplate"];
}

// Presence text that does not parse is dropped; undefined marks it.
function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** Keeps one page document and the page editor's mirror of it in step. */
export function EditorHostView(props: EditorHostViewProps) {
  const { pageId, services, passive = false } = props;
  const timers = services.timers ?? realTimers;
  const stateRef = useRef(initialHostState(pageId, passive));
  const storedRef = useRef<StoredDoc | null>(null);
  const docRef = useRef<Y.Doc | null>(null);
  // The origin object is this host's own, so a second pane on the same page still gets these edits.
  const origin = useRef({ origin: DOM_ORIGIN }).current;
  const handle = useRef<PageEditorHandle | null>(null);
  // Kept after the editor's ref is detached: the editor's last flush runs after that.
  const lastHandle = useRef<PageEditorHandle | null>(null);
  const timer = useRef<unknown>(null);
  const [view, setView] = useState({ loaded: false, domReady: false });
  const showTextDirection = useDevicePref("showTextDirection");
  const latest = useRef(props);
  latest.current = props;
  // A presence is removed on the page it was published on, even once the host shows another.
  const presencePages = useRef(new Map<number, string>()).current;

  const dispatchRef = useRef<(event: HostEvent) => void>(() => {});
  const run = (effect: HostEffect): void => {
    const stored = storedRef.current;
    switch (effect.type) {
      case "applyToDoc": {
        const doc = docRef.current ?? stored?.doc();
        if (doc) for (const update of effect.updates) Y.applyUpdate(doc, update, origin);
        return;
      }
      case "sendFullState":
        handle.current?.applyUpdate(...(stored?.parts() ?? []).map(toBase64));
        return;
      case "sendUpdates": {
        const [only] = effect.updates;
        const update =
          effect.updates.length === 1 && only ? only : Y.mergeUpdates([...effect.updates]);
        handle.current?.applyUpdate(toBase64(update));
        return;
      }
      case "startTimer":
        if (timer.current === null)
          timer.current = timers.setTimeout(() => {
            timer.current = null;
            dispatchRef.current({ type: "flush" });
          }, PASSIVE_BATCH_MS);
        return;
      case "clearTimer":
        if (timer.current !== null) timers.clearTimeout(timer.current);
        timer.current = null;
    }
  };
  dispatchRef.current = (event) => {
    const step = nextHostState(stateRef.current, event);
    stateRef.current = step.state;
    for (const effect of step.effects) run(effect);
    const loaded = isDocLoaded(step.state);
    const domReady = isDomReady(step.state);
    setView((old) =>
      old.loaded === loaded && old.domReady === domReady ? old : { loaded, domReady },
    );
  };
  const dispatch = (event: HostEvent) => dispatchRef.current(event);

  const pushPresence = useRef(() => {});
  pushPresence.current = () => {
    if (!isDomReady(stateRef.current)) return;
    const cursors = editorCursors(services.presenceOf(pageId), services.userId);
    handle.current?.setPresence(JSON.stringify(cursors));
  };
  // The editor is memoised and costly to render, so what it is handed keeps its identity
  // across this host's renders and reads the latest page and services when called.
  const [editorCallbacks] = useState(() => {
    const publishAwareness = (clientId: number, json: string | null): void => {
      const state = json === null ? null : parseJson(json);
      if (state === undefined) return;
      const { pageId, services } = latest.current;
      const target = state === null ? (presencePages.get(clientId) ?? pageId) : pageId;
      if (state === null) presencePages.delete(clientId);
      else presencePages.set(clientId, pageId);
      services.setAwareness(target, clientId, state);
    };
    return {
      onFocusTitle: async () => latest.current.onFocusTitle?.(),
      onReady: async () => {
        latest.current.services.mark("editor-ready");
        dispatch({ type: "domReady", pageId: latest.current.pageId });
        pushPresence.current();
      },
      onFirstPaint: async () => {
        latest.current.services.mark("editor-content");
        // The page's own copy of the document is decoded once the page shows, which joins it
        // to its live room; edits and arriving changes decode it sooner.
        const { timers = realTimers } = latest.current.services;
        timers.setTimeout(() => storedRef.current?.doc(), 0);
      },
      onLocalUpdate: async (update: string) => {
        const ready = stateRef.current.kind === "ready";
        dispatch({ type: "localUpdate", update: fromBase64(update) });
        if (ready) latest.current.services.onEdited(latest.current.pageId);
      },
      onDerived: (plainText: string, markdown: string) =>
        latest.current.services.setDerived(latest.current.pageId, { plainText, markdown }),
      onAwareness: async (clientId: number, json: string | null) =>
        publishAwareness(clientId, json),
      onOpenPage: async (id: string) => latest.current.services.openPage(id),
      onOpenNewPage: async (id: string) => {
        // The new page is named first: its title takes the caret as it opens.
        requestCaptureFocus(id);
        latest.current.services.openPage(id);
      },
      onLinkPage: (id: string) => latest.current.services.linkPage(latest.current.pageId, id),
      onCreateSubPage: async () =>
        (await latest.current.services.createSubPage?.(latest.current.pageId)) ?? null,
    };
  });
  const appearance = useShallowStable(props.appearance);

  useLayoutEffect(() => dispatch({ type: "page", pageId }), [pageId]);
  useEffect(() => dispatch({ type: "setPassive", passive }), [passive]);
  useEffect(() => services.mark("editor-mount"), [services]);
  useEffect(
    () => services.subscribePresence(pageId, () => pushPresence.current()),
    [services, pageId],
  );

  useEffect(() => {
    let gone = false;
    let stored: StoredDoc | null = null;
    let doc: Y.Doc | null = null;
    const onUpdate = (update: Uint8Array, from: unknown) => {
      if (from !== origin) dispatch({ type: "remoteUpdate", update });
    };
    void services.open(pageId).then((opened) => {
      if (gone) {
        void services.release(pageId);
        return;
      }
      stored = opened;
      storedRef.current = opened;
      // The editor is handed the stored updates; from decoding on, every change reaches it.
      opened.onDecoded((decoded) => {
        if (storedRef.current !== opened) return;
        doc = decoded;
        docRef.current = decoded;
        decoded.on("update", onUpdate);
      });
      dispatch({ type: "docLoaded", pageId });
    });
    return () => {
      gone = true;
      if (!stored) return;
      // The editor's own teardown comes after this one; its last typing must reach the
      // document before the document is given back.
      lastHandle.current?.flush();
      doc?.off("update", onUpdate);
      storedRef.current = null;
      docRef.current = null;
      void services.release(pageId);
      dispatch({ type: "docClosed" });
    };
  }, [pageId, services, origin]);

  // The editor joins keystrokes for a moment before they reach the document: a page going away
  // hands them over before it writes the document.
  useEffect(() => services.addEditHolder(() => lastHandle.current?.flush()), [services]);

  const { editorRef, undoRef } = props;
  useEffect(() => {
    if (editorRef) editorRef.current = createHandleProxy(() => handle.current);
    if (undoRef) undoRef.current = () => handle.current?.undo();
    return () => {
      if (undoRef) undoRef.current = null;
    };
  }, [editorRef, undoRef]);

  useEffect(
    () => () => {
      if (timer.current !== null) timers.clearTimeout(timer.current);
    },
    [timers],
  );

  const setHandle = useMemo(
    () => (value: PageEditorHandle | null) => {
      handle.current = value;
      if (value) lastHandle.current = value;
    },
    [],
  );

  const importImage = useCallback(
    (url: string) => services.importImage(pageId, url),
    [services, pageId],
  );

  return (
    <div
      className="relative h-full w-full"
      data-testid={view.domReady ? "page-editor-ready" : "page-editor-loading"}
    >
      {!view.loaded && (
        <div className="absolute inset-0 flex items-start justify-center pt-10" aria-busy="true">
          <span className="h-5 w-5 animate-spin rounded-full border-2 border-muted-foreground border-t-transparent" />
        </div>
      )}
      <PageEditor
        ref={setHandle}
        pageId={pageId}
        appearance={appearance}
        locked={props.locked}
        dark={props.dark}
        palette={props.palette}
        fill={props.fill}
        placeholder={props.placeholder}
        inboxItem={props.inboxItem}
        inboxFocusSeq={props.inboxFocusSeq}
        // Only the page of the active pane answers the find shortcut; a card of the inbox does not.
        findShortcut={(props.findInPage ?? true) && !passive && props.inboxItem === undefined}
        textSizePx={props.textSizePx}
        onEditorBinding={props.onEditorBinding}
        onStartFromTemplate={props.onStartFromTemplate}
        bottomInset={props.bottomInset}
        showTextDirection={showTextDirection}
        pageTitles={props.pageTitles}
        onFormatState={props.onFormatState}
        onFocusTitle={props.onFocusTitle && editorCallbacks.onFocusTitle}
        onReady={editorCallbacks.onReady}
        onFirstPaint={editorCallbacks.onFirstPaint}
        onLocalUpdate={editorCallbacks.onLocalUpdate}
        onDerived={editorCallbacks.onDerived}
        onAwareness={editorCallbacks.onAwareness}
        onOpenPage={editorCallbacks.onOpenPage}
        onOpenNewPage={editorCallbacks.onOpenNewPage}
        onLoadLinkPreview={services.loadLinkPreview}
        embedOrigin={services.embedOrigin}
        onImportImage={importImage}
        onMessage={services.showMessage}
        onLinkPage={editorCallbacks.onLinkPage}
        onCreateSubPage={services.createSubPage && editorCallbacks.onCreateSubPage}
        {...props.discussionProps}
        reminders={props.reminders}
      />
    </div>
  );
}
