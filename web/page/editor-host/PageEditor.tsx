import { MediaPlugin, useMediaSlashKinds } from "../../editor/media/MediaPlugin";
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { LinkPlugin } from "@lexical/react/LexicalLinkPlugin";
import { ListPlugin } from "@lexical/react/LexicalListPlugin";
import { AutoLinkPlugin } from "@lexical/react/LexicalAutoLinkPlugin";
import { memo, useCallback, useMemo, useRef, useState, type CSSProperties } from "react";
import { MARKDOWN_TRANSFORMERS } from "../../editor/markdown/markdownTransformers";
import { EDITOR_NODES } from "../../editor/nodes/editorNodes";
import { EDITOR_THEME } from "../../editor/nodes/theme";
import { FloatingToolbarPlugin } from "../../editor/toolbar/FloatingToolbarPlugin";
import { SlashMenuPlugin } from "../../editor/menus/SlashMenuPlugin";
import { BlockHandlesPlugin } from "../../editor/menus/BlockHandlesPlugin";
import { ContextMenuPlugin } from "../../editor/context-menu/ContextMenuPlugin";
import { SwipeDismissPlugin } from "../../editor/menus/SwipeDismissPlugin";
import { SwipeIndentPlugin } from "../../editor/menus/SwipeIndentPlugin";
import { PAGE_LINK_RE } from "../../editor/inline/pageLinks";
import { KeyboardToolbarBridgePlugin } from "../../editor/keyboard-toolbar/KeyboardToolbarBridgePlugin";
import type { DerivedText } from "../../editor/page-doc/derivedText";
import type { DocBridge } from "../../editor/bridge/docBridge";
import { BlockBehaviorsPlugin } from "../../editor/plugins/BlockBehaviorsPlugin";
import { BlockSelectionPlugin } from "../../editor/plugins/BlockSelectionPlugin";
import { LateSelectionPlugin } from "../../editor/plugins/LateSelectionPlugin";
import { CaretFollowPlugin } from "../../editor/plugins/CaretFollowPlugin";
import { ClickBelowPlugin } from "../../editor/plugins/ClickBelowPlugin";
import { DividerPlugin } from "../../editor/plugins/DividerPlugin";
import { DocBridgePlugin } from "../../editor/plugins/DocBridgePlugin";
import { StartFromTemplateRow } from "../templates/StartFromTemplateRow";
import { EditableSwitchPlugin } from "../../editor/plugins/EditableSwitchPlugin";
import { EditorShortcutsPlugin } from "../../editor/plugins/EditorShortcutsPlugin";
import { MarkdownShortcutsPlugin } from "../../editor/plugins/MarkdownShortcutsPlugin";
import { PageDropPlugin } from "../../editor/plugins/PageDropPlugin";
import { PgwCheckListPlugin } from "../../editor/plugins/PgwCheckListPlugin";
import { ReturnKeyPlugin } from "../../editor/plugins/ReturnKeyPlugin";
import { PageLinksPlugin, PageLinkTitlesPlugin } from "../../editor/plugins/PageLinksPlugin";
import { LinkPreviewsPlugin } from "../../editor/link-previews/LinkPreviewsPlugin";
import { MarkdownPastePlugin } from "../../editor/paste/MarkdownPastePlugin";
import { TableHandlersPlugin } from "../../editor/tables/TableHandlersPlugin";
import { TablePlugin } from "../../editor/tables/TablePlugin";
import { TypedTablePlugin } from "../../editor/tables/typed/TypedTablePlugin";
import { $createTypedTable } from "../../editor/tables/typed/typedTableModel";
import { TypedTablesContext } from "../../editor/menus/SlashMenuPlugin";
import { useTypedTablesMode } from "../../sync/features/features";
import { WebKitCaretPlugin } from "../../editor/caret/WebKitCaretPlugin";
import { useWebKitCaret } from "../../editor/caret/webkitEngine";
import { DEFAULT_PLACEHOLDER, EditorBody } from "../../editor/page-editor/EditorBody";
import { editorFeatures } from "../../editor/page-editor/editorFeatures";
import { rootClassName, textColorVars } from "../../editor/page-editor/editorLook";
import {
  DiscussionPlugin,
  type DiscussionHost,
  type SuggestionOverlay,
} from "../../collab/DiscussionPlugin";
import { SuggestOverlayPlugin, type BridgeListener } from "../../collab/SuggestOverlayPlugin";
import { InboxFocusPlugin } from "../../inbox/InboxFocusPlugin";
import { parseEditorDiscussion } from "../../collab/editorDiscussion";
import { MentionsPlugin } from "../../collab/MentionsPlugin";
import { parseMentionCandidates, parseMentionPerson } from "../../collab/mentions";
import { FindInPagePlugin } from "../find/FindInPagePlugin";
import { TableOfContentsPlugin } from "../toc/TableOfContentsPlugin";
import { EditorBindingPlugin } from "./EditorBindingPlugin";
import { EditorHandle } from "./EditorHandle";
import type { PageEditorProps } from "./pageEditorProps";
import {
  CommitSelectionWalkPlugin,
  OneUpdatePerKeyPlugin,
  SafeLinksPlugin,
} from "./registerPlugins";
import { URL_MATCHERS, isWebUrl } from "./webLinks";
import "../../editor/nodes/editorTheme.css";
import "../../editor/nodes/pageEditor.css";
import "../../editor/page-editor/pageSurface.css";
import { RemindersPlugin } from "../../editor/reminders/RemindersPlugin";

function swallow(promise: Promise<void> | undefined): void {
  promise?.catch(() => undefined);
}

/** The block editor of one page, bound to a mirror of its shared document. */
export const PageEditor = memo(function PageEditor(props: PageEditorProps) {
  const { pageId, locked: lockedProp = false, variant, fill = false } = props;
  const [unsupported, setUnsupported] = useState(false);
  const [anchor, setAnchor] = useState<HTMLDivElement | null>(null);
  const bridgeRef = useRef<DocBridge | null>(null);
  const locked = lockedProp || unsupported;
  const editable = !locked;
  const features = editorFeatures(variant);
  const placeholder = props.placeholder ?? DEFAULT_PLACEHOLDER;
  const coarsePointer = useRef(window.matchMedia?.("(pointer: coarse)").matches ?? false).current;
  const webkitCaret = useWebKitCaret();
  const typedMode = useTypedTablesMode() ?? "off";
  const typedTables = useMemo(
    () => ({ mode: typedMode, create: typedMode === "off" ? null : () => $createTypedTable() }),
    [typedMode],
  );
  const initialConfig = useRef({
    namespace: `pagewell-${pageId}`,
    nodes: [...EDITOR_NODES],
    theme: EDITOR_THEME,
    editorState: null,
    onError: (error: Error) => console.error("[editor]", error),
  }).current;

  const style: CSSProperties & Record<string, string> = {
    ...textColorVars(props.dark ?? false),
    ...props.palette,
  };
  if (props.textSizePx !== undefined) style["--pgw-font-size"] = `${props.textSizePx}px`;

  const latest = useRef(props);
  latest.current = props;
  const mediaKinds = useMediaSlashKinds();
  const commenting = (props.canComment ?? false) && props.onComment !== undefined;
  const getBinding = useCallback(() => bridgeRef.current?.binding ?? null, []);
  const discussionData = useMemo(() => parseEditorDiscussion(props.discussion), [props.discussion]);
  const suggesting = props.suggesting ?? false;
  // Each fork epoch is a new private fork; without suggesting the editor edits the page itself.
  const forkKey = suggesting ? String(discussionData.forkEpoch) : null;
  const [overlay, setOverlay] = useState<SuggestionOverlay | null>(null);
  const connectOverlay = useRef<BridgeListener | null>(null);
  const getBase = useCallback(() => bridgeRef.current?.base ?? null, []);
  const mentionCandidates = useMemo(
    () => parseMentionCandidates(props.mentionCandidates),
    [props.mentionCandidates],
  );
  const inviteFromMention = useMemo(
    () =>
      props.onMentionInvite
        ? async (query: string) => parseMentionPerson(await latest.current.onMentionInvite?.(query))
        : undefined,
    [props.onMentionInvite],
  );
  const discussionHost = useMemo<DiscussionHost>(
    () => ({
      onComment: (json) => swallow(latest.current.onComment?.(json)),
      onOpenDiscussion: (id) => swallow(latest.current.onOpenDiscussion?.(id)),
      onDiscussionMessage: (text) => swallow(latest.current.onDiscussionMessage?.(text)),
      onDiscussionLayout: props.onDiscussionLayout
        ? (json) => swallow(latest.current.onDiscussionLayout?.(json))
        : undefined,
      onSuggestionsApplied: (json) => swallow(latest.current.onSuggestionsApplied?.(json)),
      onDiscussionEditor: (attached) => swallow(latest.current.onDiscussionEditor?.(attached)),
    }),
    [props.onDiscussionLayout],
  );

  return (
    <LexicalComposer initialConfig={initialConfig}>
      <OneUpdatePerKeyPlugin />
      <div
        className={rootClassName({
          dark: props.dark,
          fill,
          inboxItem: props.inboxItem !== undefined,
          appearance: props.appearance,
          locked,
          suggesting,
          notch: variant === "notch",
          webkitCaret,
        })}
        style={style}
        ref={setAnchor}
        data-locked={locked ? "true" : undefined}
      >
        {unsupported && (
          <div className="pgw-unsupported" role="status" data-testid="editor-unsupported">
            This page has content that needs a newer version of Pagewell. Update the app to see and
            edit it.
          </div>
        )}
        <EditorBody placeholder={placeholder} />
        {editable && props.onStartFromTemplate && (
          <StartFromTemplateRow
            onStart={props.onStartFromTemplate}
            onMessage={(text) => latest.current.onMessage?.(text)}
          />
        )}
      </div>
      <LateSelectionPlugin />
      {props.inboxItem !== undefined && (
        <InboxFocusPlugin itemId={props.inboxItem} focusSeq={props.inboxFocusSeq ?? 0} />
      )}
      <TableHandlersPlugin />
      <TablePlugin anchorElem={anchor} editable={editable} />
      <SafeLinksPlugin />
      <CommitSelectionWalkPlugin />
      {anchor && typedMode !== "off" && (
        <TypedTablePlugin anchorElem={anchor} editable={editable} mode={typedMode} />
      )}
      <ListPlugin />
      <PgwCheckListPlugin />
      <LinkPlugin validateUrl={isWebUrl} />
      <AutoLinkPlugin matchers={URL_MATCHERS} />
      {editable && features.markdownShortcuts && (
        <MarkdownShortcutsPlugin transformers={MARKDOWN_TRANSFORMERS} />
      )}
      <ReturnKeyPlugin />
      <BlockBehaviorsPlugin
        onFocusTitle={props.onFocusTitle && (() => swallow(latest.current.onFocusTitle?.()))}
      />
      <EditableSwitchPlugin editable={editable} />
      {webkitCaret && <WebKitCaretPlugin />}
      {editable && props.reminders && <RemindersPlugin {...props.reminders} />}
      {editable && <DividerPlugin />}
      {editable && <ClickBelowPlugin fill={fill} newLine={!suggesting} />}
      {(fill || coarsePointer) && <CaretFollowPlugin bottomInset={props.bottomInset ?? 0} />}
      {editable && <EditorShortcutsPlugin />}
      {editable && <SwipeIndentPlugin />}
      {editable && coarsePointer && <SwipeDismissPlugin fill={fill} />}
      {editable && <BlockSelectionPlugin />}
      <MarkdownPastePlugin
        importImage={props.onImportImage}
        onMessage={(text) => latest.current.onMessage?.(text)}
      />
      <LinkPreviewsPlugin
        load={props.onLoadLinkPreview}
        dark={props.dark}
        embedOrigin={props.embedOrigin}
        menus={features.linkPreviewMenus}
      />
      <PageLinksPlugin onOpenPage={(id) => swallow(latest.current.onOpenPage?.(id))} />
      {anchor && features.pageDrop && props.onLinkPage && (
        <PageDropPlugin
          anchorElem={anchor}
          pageId={pageId}
          locked={locked}
          onLinkPage={(id) => latest.current.onLinkPage?.(id) ?? Promise.resolve(null)}
        />
      )}
      {editable && props.pageTitles !== undefined && (
        <PageLinkTitlesPlugin titles={props.pageTitles} />
      )}
      <MediaPlugin pageId={pageId} onMessage={(text) => latest.current.onMessage?.(text)} />
      {anchor && editable && features.slashMenu && (
        <TypedTablesContext.Provider value={typedTables}>
          <SlashMenuPlugin
            anchorElem={anchor}
            mediaKinds={mediaKinds}
            bottomInset={props.bottomInset ?? 0}
            onCreateSubPage={
              props.onCreateSubPage &&
              (() => latest.current.onCreateSubPage?.() ?? Promise.resolve(null))
            }
            onSubPageLinked={(url) => {
              // The link reaches the page document before the new page opens.
              bridgeRef.current?.flush();
              if (PAGE_LINK_RE.test(url)) swallow(latest.current.onOpenNewPage?.(url.slice(3)));
            }}
          />
        </TypedTablesContext.Provider>
      )}
      {anchor && editable && features.blockHandles && (
        <BlockHandlesPlugin
          anchorElem={anchor}
          showTextDirection={props.showTextDirection ?? false}
        />
      )}
      {anchor && editable && !suggesting && features.selectionToolbar && (
        <FloatingToolbarPlugin
          anchorElem={anchor}
          showTextDirection={props.showTextDirection ?? false}
          keyboardToolbar={props.onFormatState !== undefined}
          comment={commenting}
        />
      )}
      {anchor && features.contextMenu && !coarsePointer && (
        <ContextMenuPlugin
          anchorElem={anchor}
          locked={locked}
          suggesting={suggesting}
          canComment={commenting}
          showTextDirection={props.showTextDirection ?? false}
          onMessage={(text) => latest.current.onMessage?.(text)}
          onOpenPage={props.onOpenPage && ((id) => swallow(latest.current.onOpenPage?.(id)))}
        />
      )}
      {anchor && (props.discussion !== undefined || commenting) && (
        <DiscussionPlugin
          getBinding={getBinding}
          getBase={getBase}
          data={discussionData}
          overlay={suggesting ? overlay : null}
          anchorElem={anchor}
          editable={editable}
          canComment={commenting}
          suggesting={suggesting}
          acceptRequest={props.acceptRequest}
          host={discussionHost}
        />
      )}
      {editable && features.mentions && props.onMention && (
        <MentionsPlugin
          candidates={mentionCandidates}
          canInvite={props.canInvite ?? false}
          onMention={(userId) => swallow(latest.current.onMention?.(userId))}
          onInvite={inviteFromMention}
        />
      )}
      {anchor &&
        features.tableOfContents &&
        props.appearance?.toc &&
        props.inboxItem === undefined && <TableOfContentsPlugin anchorElem={anchor} />}
      {anchor && features.findInPage && (
        <FindInPagePlugin
          pageId={pageId}
          anchorElem={anchor}
          getBinding={getBinding}
          discussion={discussionData}
          openable={props.findShortcut ?? false}
        />
      )}
      {editable && props.onFormatState && (
        <KeyboardToolbarBridgePlugin
          onFormatState={(state) => swallow(latest.current.onFormatState?.(state))}
        />
      )}
      <SuggestOverlayPlugin
        pageId={pageId}
        bridgeRef={bridgeRef}
        connectRef={connectOverlay}
        data={discussionData}
        onOverlay={setOverlay}
        onDrafts={(json) => swallow(latest.current.onSuggestionDraft?.(json))}
        onMessage={(text) => latest.current.onMessage?.(text)}
      />
      <EditorHandle handleRef={props.ref} bridgeRef={bridgeRef} fill={fill} editable={editable} />
      <DocBridgePlugin
        pageId={pageId}
        bridgeRef={bridgeRef}
        forkKey={forkKey}
        callbacks={{
          onBridge: (bridge) => connectOverlay.current?.(bridge),
          onReady: () => swallow(latest.current.onReady?.()),
          onFirstPaint: () => swallow(latest.current.onFirstPaint?.()),
          onLocalUpdate: (update) => swallow(latest.current.onLocalUpdate?.(update)),
          onDerived: ({ plainText, markdown }: DerivedText) =>
            swallow(latest.current.onDerived?.(plainText, markdown)),
          onAwareness:
            props.onAwareness &&
            ((clientId, state) => swallow(latest.current.onAwareness?.(clientId, state))),
          onUnsupported: () => setUnsupported(true),
        }}
      />
      {props.onEditorBinding && (
        <EditorBindingPlugin
          bridgeRef={bridgeRef}
          pageId={pageId}
          onEditorBinding={props.onEditorBinding}
        />
      )}
    </LexicalComposer>
  );
});
