import { useContext, useMemo, useRef, type RefObject } from "react";
import { useDiscussionEditorProps } from "../../collab/DiscussionProvider";
import type { DiscussionEditorProps } from "../../collab/editorDiscussion";
import { PaneContext } from "../../workspace/tabs/tabsContext";
import { navigate } from "../../platform/location/location";
import { readItem } from "../../platform/storage/storage";
import { perfMark } from "../../platform/timing/startupMarks";
import { useColorScheme } from "../../ui/theme/colorScheme";
import { colorwayTokens } from "../../ui/theme/colorway";
import { useColorway } from "../../ui/theme/colorwayPreference";
import { notePageInteraction } from "../../workspace/pageInteraction";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { useWorkspace } from "../../workspace/workspaceContext";
import { revealInSidebar } from "../../workspace/frame/revealInSidebar";
import { parseLinkMetadata } from "../../editor/link-previews/parseLinkMetadata";
import { importPastedImage } from "../../editor/paste/importPastedImage";
import type { PageEditorHandle } from "../../editor/page-editor/editorHandle";
import type { EditorAppearance } from "../../editor/page-editor/editorLook";
import {
  EditorHostView,
  type EditorHostServices,
  type EditorHostViewProps,
} from "./EditorHostView";
import { linkPageTarget } from "./linkPageTarget";
import type { FormatState } from "../../editor/keyboard-toolbar/toolbarStore";
import { useEditorBottomInset } from "../../editor/keyboard-toolbar/useEditorBottomInset";
import { useFeature } from "../../sync/features/features";
import { claimReminder } from "../../notifications/claimQueue";
import { askWebReminderPermission } from "../../notifications/useReminderAlerts";
import type { ReminderEditorProps } from "../../editor/reminders/RemindersPlugin";
import { useEditorTextProps } from "./useEditorTextProps";

/** The device setting that lets the editor fill the whole window. */
export const EDITOR_FILL_KEY = "pgw:editor-fill";

/** Props of the page editor's host in a pane. */
export interface PageEditorHostProps {
  pageId: string;
  appearance?: EditorAppearance;
  locked?: boolean;
  /** The user may not edit the page; they still type when their edits become suggestions. */
  readOnly?: boolean;
  passive?: boolean;
  onFocusTitle?: () => void;
  onFormatState?: (state: FormatState) => Promise<void>;
  editorRef?: RefObject<PageEditorHandle | null>;
  undoRef?: RefObject<(() => void) | null>;
  placeholder?: string;
  /** Extra pixels of content docked above the keyboard toolbar. */
  aboveToolbar?: number;
  /** Comment highlights and the comment action; by default those of the page's discussion. */
  discussionProps?: DiscussionEditorProps;
  /** Shows only this inbox item of the page; the counter asks for the caret in it. */
  inboxItem?: string;
  inboxFocusSeq?: number;
  findInPage?: boolean;
  /** A fixed text size; by default the device's text-size step at the window's layout. */
  textSizePx?: number;
  onEditorBinding?: EditorHostViewProps["onEditorBinding"];
  onStartFromTemplate?: EditorHostViewProps["onStartFromTemplate"];
}

/** The page editor of one page, wired to the running workspace. */
export function PageEditorHost(props: PageEditorHostProps) {
  const workspace = useWorkspace();
  const { service, touchPage, pages, editorServer, live, userId, createPage } = workspace;
  const { toast } = useFeedback();
  const paneId = useContext(PaneContext);
  // Read at drop time, so the services keep their identity while pages change.
  const pagesRef = useRef(pages);
  pagesRef.current = pages;
  const dark = useColorScheme() === "dark";
  const colorway = useColorway();
  const palette = useMemo(() => colorwayTokens(colorway, dark).editor, [colorway, dark]);
  const services = useMemo<EditorHostServices>(
    () => ({
      open: (id) => service.openStored(id),
      release: (id) => service.release(id),
      addEditHolder: (handOver) => service.addEditHolder(handOver),
      setDerived: (id, derived) => service.setDerived(id, derived),
      onEdited: (id) => {
        touchPage(id);
        notePageInteraction(id, paneId);
      },
      openPage: (id) => navigate(`/p/${id}`),
      mark: perfMark,
      loadLinkPreview: async (url) => parseLinkMetadata(await editorServer.linkPreview(url), url),
      importImage: (pageId, url) =>
        importPastedImage((body) => editorServer.importMediaUrl(body), pageId, url),
      embedOrigin: editorServer.baseUrl,
      showMessage: (text) => toast(text),
      linkPage: async (selfId, droppedId) => {
        const answer = linkPageTarget(droppedId, selfId, pagesRef.current);
        if (answer?.kind === "self") toast("A page can't link to itself");
        return answer?.kind === "link" ? answer.target : null;
      },
      createSubPage: async (parentId) => {
        const id = await createPage(parentId);
        revealInSidebar(id);
        return { url: `/p/${id}`, title: "Untitled" };
      },
      setAwareness: (id, clientId, state) => live.setLocalAwareness(id, clientId, state),
      presenceOf: (id) => live.presenceOf(id),
      subscribePresence: (id, listener) => live.subscribeDoc(id, listener),
      userId,
    }),
    [service, touchPage, editorServer, toast, live, userId, paneId, createPage],
  );
  const pageTitles = useMemo(
    () => JSON.stringify(Object.fromEntries(pages.map((page) => [page.id, page.title]))),
    [pages],
  );
  const remindersOn = useFeature("reminders");
  const reminders = useMemo<ReminderEditorProps | undefined>(
    () =>
      remindersOn
        ? {
            userId,
            onClaim: (claim) => void claimReminder({ ...claim, userId, pageId: props.pageId }),
            onSet: askWebReminderPermission,
          }
        : undefined,
    [remindersOn, userId, props.pageId],
  );
  const pageDiscussion = useDiscussionEditorProps();
  const { aboveToolbar, discussionProps = pageDiscussion, readOnly = false, ...viewProps } = props;
  const locked = (props.locked ?? false) || (readOnly && !discussionProps.suggesting);
  const { inset } = useEditorBottomInset(aboveToolbar);
  const { textSizePx } = useEditorTextProps();
  return (
    <EditorHostView
      {...viewProps}
      textSizePx={props.textSizePx ?? textSizePx}
      locked={locked}
      discussionProps={discussionProps}
      bottomInset={inset}
      services={services}
      dark={dark}
      palette={palette}
      fill={readItem(EDITOR_FILL_KEY) === "on"}
      pageTitles={pageTitles}
      reminders={reminders}
    />
  );
}
