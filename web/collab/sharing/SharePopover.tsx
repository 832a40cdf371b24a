import { useEffect, useRef, useState, type ReactNode } from "react";
import { SHEET_BREAKPOINT } from "../../ui/metrics/breakpoints";
import { useWindowWidth } from "../../ui/metrics/windowQueries";
import { BottomSheet } from "../../ui/sheets/BottomSheet";
import { useWorkspace, WorkspaceContext } from "../../workspace/workspaceContext";
import { InviteSection } from "./InviteSection";
import { POPOVER_WIDTH, sharePopoverPlacement, type RightAnchor } from "./placement";
import { ShareContext, useShare, type ShareSection } from "./shareContext";
import { ShareToWeb } from "./ShareToWeb";

/** Roles that see the people but not "Share to web". */
const MEMBER_ROLES = new Set(["view", "comment", "edit"]);

function PopoverContent({
  pageId,
  section,
  onClose,
}: {
  pageId: string;
  section: ShareSection | null;
  onClose: () => void;
}) {
  const [role, setRole] = useState<string | null | undefined>(undefined);
  if (section) {
    return (
      <div className="flex flex-col gap-3">
        <div>
          <h2 className="text-sm font-semibold">Share “{section.name}”</h2>
          <p className="mt-0.5 text-xs text-muted-foreground">
            People you invite get every page in this section, also pages you add later.
          </p>
        </div>
        <InviteSection pageId="" section={section} onRole={setRole} onLeft={onClose} />
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-3">
      <InviteSection pageId={pageId} section={null} onRole={setRole} onLeft={onClose} />
      {!(role && MEMBER_ROLES.has(role)) && <ShareToWeb pageId={pageId} />}
    </div>
  );
}

function Popover({
  label,
  anchor,
  onClose,
  children,
}: {
  label: string;
  anchor: RightAnchor | null;
  onClose: () => void;
  children: ReactNode;
}) {
  const panel = useRef<HTMLDivElement>(null);
  const [size] = useState(() => ({ width: window.innerWidth, height: window.innerHeight }));
  const { left, top } = sharePopoverPlacement(anchor, size);
  // Grows from the point above the anchor's middle.
  const originX = anchor ? (anchor.left + (anchor.right ?? anchor.left)) / 2 - left : POPOVER_WIDTH;
  useEffect(() => panel.current?.focus(), []);
  useEffect(() => {
    // Escape closes from anywhere, unless something inside took it or a dialog is asking.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      if (document.querySelector('[aria-modal="true"]')) return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div className="fixed inset-0 z-40" onMouseDown={onClose} data-testid="share-backdrop">
      <div
        ref={panel}
        role="dialog"
        aria-label={label}
        tabIndex={-1}
        data-testid="share-popover"
        onMouseDown={(event) => event.stopPropagation()}
        className="absolute max-h-[calc(100vh-16px)] overflow-y-auto rounded-xl border border-border bg-popover p-4 text-popover-foreground shadow-xl outline-none animate-in fade-in-0 zoom-in-95"
        style={{ left, top, width: POPOVER_WIDTH, transformOrigin: `${originX}px 0` }}
      >
        {children}
      </div>
    </div>
  );
}

/** The people of a page or section and, for a page's owner, its read-only web link. */
export function SharePopover({
  pageId,
  section,
  anchor,
  onClose,
}: {
  pageId: string;
  section: ShareSection | null;
  anchor: RightAnchor | null;
  onClose: () => void;
}) {
  const phone = useWindowWidth() < SHEET_BREAKPOINT;
  const workspace = useWorkspace();
  const share = useShare();
  const label = section ? "Share section" : "Share to web";
  // The sheet is drawn by the root host, outside this tree: its content gets the contexts again.
  const content = (
    <WorkspaceContext.Provider value={workspace}>
      <ShareContext.Provider value={share}>
        <PopoverContent pageId={pageId} section={section} onClose={onClose} />
      </ShareContext.Provider>
    </WorkspaceContext.Provider>
  );
  if (phone) {
    return (
      <BottomSheet
        name="share"
        host="root"
        testID="share-popover"
        backdropLabel="Close"
        onClose={onClose}
        panelProps={{ role: "dialog", "aria-label": label }}
        panelClassName="max-h-[86vh] w-full overflow-y-auto rounded-t-2xl border border-border bg-background p-4"
      >
        {content}
      </BottomSheet>
    );
  }
  return (
    <Popover label={label} anchor={anchor} onClose={onClose}>
      {content}
    </Popover>
  );
}
