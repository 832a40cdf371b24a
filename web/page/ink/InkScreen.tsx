import { useCallback, useState } from "react";
import { PageEditorHost } from "../editor-host/PageEditorHost";
import type { EditorBinding } from "../../editor/page-editor/editorHandle";
import { navigate } from "../../platform/location/location";
import { perfMark } from "../../platform/timing/startupMarks";
import { canEdit } from "../../sync/room";
import { useColorScheme } from "../../ui/theme/colorScheme";
import { trashedIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { GateMessage } from "../view/GateMessage";
import { usePageGateStatus, type GateDeps } from "../view/pageGate";
import { useDocRole } from "../view/useDocRole";
import { INK_TEXT_SIZE } from "./inkGeometry";
import { InkView, type InkConfig } from "./InkView";

/** Leaves the ink view: back where the user came from, else to the page itself. */
function leaveInk(pageId: string): void {
  if (window.history.length > 1) window.history.back();
  else navigate(`/p/${pageId}`, { replace: true });
}

/** The ink view of one page, on its own address. */
export function InkScreen({ pageId }: { pageId: string }) {
  const workspace = useWorkspace();
  const { service, status, pages, userId } = workspace;
  const page = pages.find((entry) => entry.id === pageId) ?? null;
  const own = page !== null;
  const shared = own ? null : (workspace.shared.find((entry) => entry.id === pageId) ?? null);
  const role = useDocRole(workspace.live, pageId, own, shared?.role ?? null);
  const locked = page?.locked ?? false;
  const inTrash = own && trashedIds(pages).has(pageId);
  const canDraw = (own || canEdit(role)) && !locked && !inTrash;
  const sharedTitle = typeof shared?.title === "string" ? shared.title : "";
  const config: InkConfig = {
    canDraw,
    readOnlyReason: canDraw ? null : locked ? "locked" : "view",
    title: page?.title || sharedTitle || "Untitled",
    userId,
  };
  const dark = useColorScheme() === "dark";
  const [bound, setBound] = useState<EditorBinding | null>(null);
  const onDone = useCallback(() => leaveInk(pageId), [pageId]);

  const gateDeps: GateDeps = {
    open: useCallback((id: string) => service.openStored(id), [service]),
    release: useCallback((id: string) => service.release(id), [service]),
    preparePage: workspace.preparePage,
    mark: perfMark,
    online: status.online,
    lastSyncedAt: status.lastSyncedAt,
  };
  const gate = usePageGateStatus(pageId, gateDeps);

  if (gate !== "ready")
    return (
      <div className="flex h-full min-h-0 flex-1 flex-col" data-testid="ink-view">
        <div className="flex h-12 shrink-0 items-center justify-end border-b border-border px-2">
          <button
            type="button"
            onClick={onDone}
            className="h-8 rounded-md bg-primary px-3 text-sm font-medium text-primary-foreground"
          >
            Done
          </button>
        </div>
        <GateMessage
          status={gate}
          onRequestAccess={() => workspace.transport.requestAccess(pageId, "edit", "")}
        />
      </div>
    );

  return (
    <InkView config={config} bound={bound} dark={dark} onDone={onDone}>
      <PageEditorHost
        pageId={pageId}
        appearance={{
          font: page?.font ?? "default",
          smallText: page?.smallText ?? false,
          textDir: page?.textDir ?? "auto",
          toc: false,
        }}
        textSizePx={INK_TEXT_SIZE}
        locked
        findInPage={false}
        onEditorBinding={setBound}
      />
    </InkView>
  );
}
