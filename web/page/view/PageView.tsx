import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type ComponentProps,
  type ReactNode,
  type RefObject,
} from "react";
import { DiscussionProvider } from "../../collab/DiscussionProvider";
import { CommentsPanel, PANEL_MIN_PANE } from "../../collab/panel/CommentsPanel";
import { DiscussionHeaderButtons } from "../../collab/panel/DiscussionHeaderButtons";
import { SuggestingPill } from "../../collab/panel/SuggestingPill";
import { WithCommentsMargin } from "../../collab/panel/CommentsMargin";
import { MARGIN_MIN_PANE } from "../../collab/panel/layoutMargin";
import type { SafetyPerson } from "../../collab/safety/reports";
import { useNavigateToPage } from "../../workspace/tabs/useNavigateToPage";
import { perfMark } from "../../platform/timing/startupMarks";
import { trashRows } from "../../workspace/trashRows";
import { canEdit } from "../../sync/room";
import type { SharedPage } from "../../sync/sharedTree";
import { clearCaptureFocus } from "../../inbox/focusRequests";
import { KEYBOARD_TOOLBAR_HEIGHT } from "../../ui/feedback/keyboardToolbar";
import { useElementWidth } from "../../ui/metrics/useElementWidth";
import { useWindowWidth } from "../../ui/metrics/windowQueries";
import { adjacentDailyNote } from "../../workspace/dailyNotes";
import { BacklinksSection } from "../backlinks/BacklinksSection";
import { InkNotice, useInkViewAvailable } from "../ink/InkNotice";
import { useStartFromTemplate } from "../templates/useTemplates";
import { navigate } from "../../platform/location/location";
import { PresenceAvatars } from "../presence/PresenceAvatars";
import { SharedPageTitle } from "../header/SharedPageTitle";
import { PHONE_MAX_AVATARS } from "../presence/presenceSlots";
import { isUuid } from "../../platform/ids/ids";
import { readPageTitle } from "../../workspace/pages";
import { trashedIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { PageEditorHost } from "../editor-host/PageEditorHost";
import { useKeyboardToolbarEnabled } from "../../editor/keyboard-toolbar/KeyboardToolbar";
import {
  createKeyboardToolbarStore,
  KeyboardToolbarContext,
  useToolbarShown,
} from "../../editor/keyboard-toolbar/toolbarStore";
import type { PageEditorHandle } from "../../editor/page-editor/editorHandle";
import type { EditorAppearance } from "../../editor/page-editor/editorLook";
import { CompactTitle, compactSubtitle, compactTitleShown } from "./CompactTitle";
import { GateMessage } from "./GateMessage";
import { IconRow } from "./IconRow";
import { PageCover } from "./PageCover";
import { ancestorsOf, PageHeaderBar } from "./PageHeaderBar";
import { SharedPageActions } from "../menu/SharedPageActions";
import { usePageGateStatus, type GateDeps } from "./pageGate";
import { PageTitleField } from "./PageTitleField";
import { PageActions } from "../menu/PageActions";
import { pageUrl } from "../commands/pageUrl";
import { SyncRefusalBanner, usePageSyncRefusal } from "./SyncRefusalBanner";
import { TrashBanner } from "./TrashBanner";
import { useDocRole } from "./useDocRole";
import { useHeaderImages, useHeaderImageSource } from "./useHeaderImages";
import { usePageFocusRequests } from "./usePageFocusRequests";
import { PageKeyboardToolbar } from "./PageKeyboardToolbar";
import "./pageView.css";

/** Below this window width the header bar takes its phone form. */
export const PHONE_HEADER_MAX = 640;

function sharedText(shared: SharedPage | null, key: string): string | null {
  const value = shared?.[key];
  return typeof value === "string" && value !== "" ? value : null;
}

/** The screen of one page in a pane: header, banner, cover, icon and title, and the editor once it can show. */
export function PageView({ pageId, active }: { pageId: string; active: boolean }) {
  const workspace = useWorkspace();
  const { service, status, pages } = workspace;
  const page = pages.find((entry) => entry.id === pageId) ?? null;
  const own = page !== null;
  const shared = own ? null : (workspace.shared.find((entry) => entry.id === pageId) ?? null);
  const role = useDocRole(workspace.live, pageId, own, shared?.role ?? null);
  const readOnly = !own && !canEdit(role);
  const inTrash = own && trashedIds(pages).has(pageId);
  const live = own && !inTrash;
  const editorRef = useRef<PageEditorHandle | null>(null);
  const undoRef = useRef<(() => void) | null>(null);
  const titleRef = useRef<HTMLTextAreaElement | null>(null);
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const paneRef = useRef<HTMLDivElement | null>(null);
  const paneWidth = useElementWidth(paneRef);
  const valid = isUuid(pageId);
  const width = useWindowWidth();
  const phone = width < PHONE_HEADER_MAX;
  const keyboardToolbar = useKeyboardToolbarEnabled(width);
  const [store] = useState(createKeyboardToolbarStore);
  const openPage = useNavigateToPage();
  const inkAvailable = useInkViewAvailable();
  const startFromTemplate = useStartFromTemplate(pageId);
  const images = useHeaderImages(pageId);

  const gateDeps: GateDeps = {
    open: useCallback((id: string) => service.openStored(id), [service]),
    release: useCallback((id: string) => service.release(id), [service]),
    preparePage: workspace.preparePage,
    mark: perfMark,
    online: status.online,
    lastSyncedAt: status.lastSyncedAt,
  };
  const gate = usePageGateStatus(pageId, gateDeps);
  const refusal = usePageSyncRefusal(service, pageId);
  usePageFocusRequests(pageId, titleRef, editorRef, gate === "ready");
  const compactShown = useCompactTitle(scrollRef, titleRef, phone);

  const { notePageOpened } = workspace;
  useEffect(() => {
    if (active && live) notePageOpened(pageId);
  }, [active, pageId, live, notePageOpened]);

  if (!valid)
    return (
      <p className="p-10 text-center text-muted-foreground" data-testid="page-not-found">
        This page does not exist.
      </p>
    );

  const appearance: EditorAppearance = {
    font: page?.font ?? "default",
    smallText: page?.smallText ?? false,
    textDir: page?.textDir ?? "auto",
    toc: page?.toc ?? false,
  };
  const locked = (page?.locked ?? false) || readOnly;
  const editable = live && !locked;
  const focusTitleEnd = () => {
    const field = titleRef.current;
    if (!field || locked) return;
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
  };
  // Read after an undo of the title, which the page list of this render does not hold yet.
  const readTitle = () => readPageTitle(workspace.ws, pageId);
  const parent = page?.parentId
    ? (pages.find((entry) => entry.id === page.parentId) ?? null)
    : null;
  const sectionName =
    workspace.sections.find((section) => section.id === page?.sectionId)?.name ?? null;
  const owner = sharedText(shared, "ownerName") ?? sharedText(shared, "ownerHandle");
  const title = page?.title ?? sharedText(shared, "title") ?? "";
  const scrollToTop = () =>
    scrollRef.current?.scrollTo({
      top: 0,
      behavior: window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ? "auto" : "smooth",
    });
  const dailyKey = page?.dailyDate ?? null;
  const cover = page?.cover && !inTrash ? page.cover : null;
  const addCover = () =>
    void images.pick().then((mediaId) => {
      if (mediaId) workspace.setCover(pageId, { mediaId, offset: 50 });
    });
  const uploadIcon = async () => {
    const mediaId = await images.pick();
    if (mediaId) workspace.setIconImage(pageId, mediaId);
    return mediaId !== null;
  };

  const pageMenu = page && live && (
    <PageActions page={page} undoRef={undoRef} active={active} size={phone ? 36 : 32} />
  );
  const sharedActions =
    shared !== null || (!own && role !== null)
      ? { pageId, owner: sharedOwner(shared), role }
      : null;
  const header = (
    <PageHeaderBar
      phone={phone}
      compactTitle={
        phone && (
          <CompactTitle
            shown={compactShown}
            icon={page?.icon ?? sharedText(shared, "icon")}
            title={title}
            subtitle={owner ? `Shared by ${owner}` : compactSubtitle(parent, sectionName)}
            onScrollTop={scrollToTop}
          />
        )
      }
      page={page}
      ancestors={page ? ancestorsOf(pages, page) : []}
      live={live}
      shared={sharedActions}
      sharedMenu={
        sharedActions && (
          <SharedPageActions
            pageId={pageId}
            owner={sharedActions.owner}
            role={role}
            undoRef={undoRef}
            active={active}
            size={phone ? 36 : 32}
          />
        )
      }
      presence={<PresenceAvatars pageId={pageId} max={phone ? PHONE_MAX_AVATARS : undefined} />}
      slots={{
        // A phone's bar has no room for the comments item, so its button stays beside the menu.
        "page-menu": phone ? (
          <>
            <DiscussionHeaderButtons phone />
            {pageMenu}
          </>
        ) : (
          pageMenu || undefined
        ),
      }}
      daily={
        dailyKey
          ? {
              previous: adjacentDailyNote(pages, dailyKey, -1),
              next: adjacentDailyNote(pages, dailyKey, 1),
            }
          : null
      }
      actions={{
        openPage,
        toggleLock: () => workspace.setPageSettings(pageId, { locked: !page?.locked }),
        setFavorite: (favorite) => workspace.setFavorite(pageId, favorite),
        copyLink: () => navigator.clipboard.writeText(pageUrl(pageId)),
      }}
    />
  );

  // The server decides who may read a page's discussion; a page opened by its address before
  // the shared list knows it still shows its comments.
  return (
    <DiscussionProvider
      pageId={pageId}
      role={role}
      enabled={!inTrash}
      marginAvailable={!phone && paneWidth >= MARGIN_MIN_PANE}
      locked={locked || inTrash}
    >
      <KeyboardToolbarContext.Provider value={keyboardToolbar ? store : null}>
        <div ref={paneRef} className="relative flex h-full min-h-0 flex-1 flex-col">
          {header}
          {phone && <SuggestingPill />}
          {page && inTrash && (
            <TrashBanner
              page={page}
              subPages={trashRows(pages).find((row) => row.page.id === pageId)?.subPages ?? 0}
              onRestore={() => workspace.restorePage(pageId)}
              onDeleteForever={() => workspace.deleteForever(pageId)}
            />
          )}
          {refusal && gate === "ready" && <SyncRefusalBanner reason={refusal} />}
          <div className="flex min-h-0 flex-1">
            <PageScroll scrollRef={scrollRef}>
              <WithCommentsMargin>
                {cover && (
                  <PageCoverOf
                    cover={cover}
                    phone={phone}
                    editable={!locked}
                    onChange={images.enabled ? addCover : undefined}
                    uploading={images.uploading}
                    onSave={(offset) =>
                      workspace.setCover(pageId, { mediaId: cover.mediaId, offset })
                    }
                    onRemove={() => workspace.setCover(pageId, null)}
                  />
                )}
                <div
                  className={`mx-auto w-full px-6 ${page?.fullWidth ? "md:px-24" : "max-w-[768px] md:px-12"} ${cover ? "pt-6" : "pt-8"}`}
                >
                  {page ? (
                    <>
                      <IconRow
                        icon={page.icon}
                        iconImage={page.iconImage}
                        editable={editable}
                        rtl={appearance.textDir === "rtl"}
                        onPick={(emoji) => workspace.setIcon(pageId, emoji)}
                        onAddCover={editable && images.enabled && !cover ? addCover : undefined}
                        uploading={images.uploading}
                        onUpload={images.enabled ? uploadIcon : undefined}
                        uploadHint={images.iconHint}
                      />
                      <PageTitleField
                        title={page.title}
                        appearance={appearance}
                        locked={locked}
                        inputRef={titleRef}
                        onTitle={(next) => {
                          workspace.renamePage(pageId, next);
                          workspace.touchPage(pageId);
                          clearCaptureFocus(pageId);
                        }}
                        onLeave={() => editorRef.current?.focusStart()}
                        onUndo={() => (workspace.undo.undoTitle(pageId) ? readTitle() : null)}
                        onRedo={() => (workspace.undo.redoTitle(pageId) ? readTitle() : null)}
                      />
                    </>
                  ) : (
                    shared && <SharedPageTitle page={shared} />
                  )}
                  {gate === "ready" && (
                    <InkNotice
                      docs={service}
                      pageId={pageId}
                      onOpen={inkAvailable ? () => navigate(`/ink/${pageId}`) : undefined}
                    />
                  )}
                  {gate === "ready" ? (
                    <PageEditorHost
                      key={pageId}
                      pageId={pageId}
                      appearance={appearance}
                      locked={(page?.locked ?? false) || inTrash}
                      readOnly={readOnly}
                      passive={!active}
                      onFocusTitle={focusTitleEnd}
                      onFormatState={keyboardToolbar && !readOnly ? store.setFormat : undefined}
                      onStartFromTemplate={startFromTemplate}
                      editorRef={editorRef}
                      undoRef={undoRef}
                    />
                  ) : (
                    <GateMessage
                      status={gate}
                      onRequestAccess={() => workspace.transport.requestAccess(pageId, "edit", "")}
                    />
                  )}
                  {gate === "ready" && (
                    <BacklinksSection pageId={pageId} rtl={appearance.textDir === "rtl"} />
                  )}
                </div>
              </WithCommentsMargin>
            </PageScroll>
            <CommentsPanel side={!phone && paneWidth >= PANEL_MIN_PANE} />
          </div>
          {keyboardToolbar && (
            <PageKeyboardToolbar
              store={store}
              editorRef={editorRef}
              enabled={active && editable}
              mediaOn={images.enabled}
            />
          )}
        </div>
      </KeyboardToolbarContext.Provider>
    </DiscussionProvider>
  );
}

/** The cover drawn from the page's own image source. */
function PageCoverOf(props: Omit<ComponentProps<typeof PageCover>, "src" | "offline">) {
  const source = useHeaderImageSource(props.cover.mediaId);
  return <PageCover {...props} src={source.src} offline={source.offline} />;
}

/** The owner of a shared page, when the share names them. */
function sharedOwner(shared: SharedPage | null): SafetyPerson | null {
  const id = sharedText(shared, "ownerId");
  return id
    ? { id, name: sharedText(shared, "ownerName"), handle: sharedText(shared, "ownerHandle") }
    : null;
}

function PageScroll({
  scrollRef,
  children,
}: {
  scrollRef: RefObject<HTMLDivElement | null>;
  children: ReactNode;
}) {
  const shown = useToolbarShown();
  return (
    <div
      ref={scrollRef}
      className="min-h-0 flex-1 overflow-y-auto"
      data-testid="page-scroll"
      style={{ marginBottom: shown ? KEYBOARD_TOOLBAR_HEIGHT : undefined }}
    >
      {children}
    </div>
  );
}

/** Whether the title has scrolled under the bar; read once per frame while scrolling. */
function useCompactTitle(
  scrollRef: RefObject<HTMLDivElement | null>,
  titleRef: RefObject<HTMLTextAreaElement | null>,
  enabled: boolean,
): boolean {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const container = scrollRef.current;
    if (!enabled || !container) return;
    let frame = 0;
    const read = () => {
      frame = 0;
      const title = titleRef.current;
      if (!title) return setShown(false);
      const top = container.getBoundingClientRect().top;
      setShown(compactTitleShown(title.getBoundingClientRect().bottom, top));
    };
    const onScroll = () => {
      if (frame === 0) frame = requestAnimationFrame(read);
    };
    container.addEventListener("scroll", onScroll, { passive: true });
    read();
    return () => {
      container.removeEventListener("scroll", onScroll);
      if (frame !== 0) cancelAnimationFrame(frame);
    };
  }, [scrollRef, titleRef, enabled]);
  return shown;
}
