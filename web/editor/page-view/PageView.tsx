import { useCallback, useEffect, useRef, useState } from "react";
import { perfMark } from "../../shell/startupMarks";
import { trashRows } from "../../shell/trash/trashRows";
import { isUuid } from "../../workspace/ids";
import { trashedIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { PageEditorHost } from "../host/PageEditorHost";
import {
  KeyboardToolbarDock,
  useKeyboardToolbarEnabled,
} from "../keyboard-toolbar/KeyboardToolbar";
import { KEYBOARD_TOOLBAR_HEIGHT } from "../../ui/feedback/keyboardToolbar";
import {
  createKeyboardToolbarStore,
  KeyboardToolbarContext,
  useToolbarShown,
} from "../keyboard-toolbar/toolbarStore";
import type { PageEditorHandle } from "../page-editor/PageEditor";
import type { EditorAppearance } from "../page-editor/editorLook";
import { GateMessage } from "./GateMessage";
import { usePageGateStatus, type GateDeps } from "./pageGate";
import { PageTitleField } from "./PageTitleField";
import { TrashBanner } from "./TrashBanner";

/** The screen of one page in a pane: banner, icon and title, and the editor once it can show. */
export function PageView({ pageId, active }: { pageId: string; active: boolean }) {
  const workspace = useWorkspace();
  const { service, status, pages } = workspace;
  const page = pages.find((entry) => entry.id === pageId) ?? null;
  const inTrash = page !== null && trashedIds(pages).has(pageId);
  const editorRef = useRef<PageEditorHandle | null>(null);
  const undoRef = useRef<(() => void) | null>(null);
  const titleRef = useRef<HTMLTextAreaElement | null>(null);
  const valid = isUuid(pageId);
  const width = useWindowWidth();
  const keyboardToolbar = useKeyboardToolbarEnabled(width);
  const [store] = useState(createKeyboardToolbarStore);

  const gateDeps: GateDeps = {
    open: useCallback((id: string) => service.open(id), [service]),
    release: useCallback((id: string) => service.release(id), [service]),
    preparePage: workspace.preparePage,
    mark: perfMark,
    online: status.online,
    lastSyncedAt: status.lastSyncedAt,
  };
  const gate = usePageGateStatus(pageId, gateDeps);

  const { notePageOpened } = workspace;
  const own = page !== null;
  useEffect(() => {
    if (active && own && !inTrash) notePageOpened(pageId);
  }, [active, pageId, own, inTrash, notePageOpened]);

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
  const locked = page?.locked ?? false;
  const focusTitleEnd = () => {
    const field = titleRef.current;
    if (!field || locked) return;
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
  };
  const readTitle = () => pages.find((entry) => entry.id === pageId)?.title ?? "";

  const live = page !== null && !inTrash;
  return (
    <KeyboardToolbarContext.Provider value={keyboardToolbar ? store : null}>
      <div className="flex h-full min-h-0 flex-1 flex-col">
        {page && inTrash && (
          <TrashBanner
            page={page}
            subPages={trashRows(pages).find((row) => row.page.id === pageId)?.subPages ?? 0}
            onRestore={() => workspace.restorePage(pageId)}
            onDeleteForever={() => workspace.deleteForever(pageId)}
          />
        )}
        <PageScroll>
          <div className="mx-auto w-full max-w-[768px] px-6 pt-8 md:px-12">
            {page && (
              <>
                {page.icon && (
                  <div className="flex h-[68px] items-end" data-testid="page-icon">
                    <span className="text-[56px] leading-none">{page.icon}</span>
                  </div>
                )}
                <PageTitleField
                  title={page.title}
                  appearance={appearance}
                  locked={locked || inTrash}
                  inputRef={titleRef}
                  onTitle={(title) => {
                    workspace.renamePage(pageId, title);
                    workspace.touchPage(pageId);
                  }}
                  onLeave={() => editorRef.current?.focusStart()}
                  onUndo={() => (workspace.undo.undoTitle(pageId) ? readTitle() : null)}
                  onRedo={() => (workspace.undo.redoTitle(pageId) ? readTitle() : null)}
                />
              </>
            )}
            {gate === "ready" ? (
              <PageEditorHost
                key={pageId}
                pageId={pageId}
                appearance={appearance}
                locked={locked || inTrash}
                passive={!active}
                onFocusTitle={focusTitleEnd}
                onFormatState={keyboardToolbar && !locked ? store.setFormat : undefined}
                editorRef={editorRef}
                undoRef={undoRef}
              />
            ) : (
              <GateMessage
                status={gate}
                onRequestAccess={() => workspace.transport.requestAccess(pageId, "edit", "")}
              />
            )}
          </div>
        </PageScroll>
        {keyboardToolbar && (
          <KeyboardToolbarDock
            store={store}
            editorRef={editorRef}
            enabled={active && live && !locked}
          />
        )}
      </div>
    </KeyboardToolbarContext.Provider>
  );
}

function PageScroll({ children }: { children: React.ReactNode }) {
  const shown = useToolbarShown();
  return (
    <div
      className="min-h-0 flex-1 overflow-y-auto"
      data-testid="page-scroll"
      style={{ marginBottom: shown ? KEYBOARD_TOOLBAR_HEIGHT : undefined }}
    >
      {children}
    </div>
  );
}

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const onResize = () => setWidth(window.innerWidth);
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);
  return width;
}
