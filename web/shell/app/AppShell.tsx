import { Menu, PanelLeft } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useState, type ReactNode } from "react";
import { useAppLocation } from "../../platform/location/location";
import { setDevicePref, SIDEBAR_DEFAULT_WIDTH, useDevicePref } from "../../ui/prefs/devicePrefs";
import { WIDE_BREAKPOINT } from "../../ui/metrics/breakpoints";
import { useBelow } from "../../ui/metrics/useTextScale";
import { useWindowWidth } from "../../ui/metrics/windowQueries";
import { EASE_OUT } from "../../ui/motion/constants";
import { prefersReducedMotion } from "../../ui/motion/reducedMotion";
import { Icon } from "../../ui/kit/Icon";
import { perfMark } from "../../platform/timing/startupMarks";
import { ShellContext, type ShellContextValue } from "../../workspace/frame/shellContext";
import { SidebarResizeHandle } from "./SidebarResizeHandle";
import { PaneArea } from "../../navigation/tabs/PaneArea";
import { matchRoute, showsPaneArea } from "../../platform/location/routeTable";
import { formatShortcut } from "../../ui/keys/keycaps";
import { WorkspaceDocumentTitle } from "../WorkspaceDocumentTitle";
import { clampSidebarWidth } from "./sidebarSize";
import { useDrawerOpen } from "./useDrawerOpen";
import { NewNoteButton } from "../../navigation/sidebar/NewNoteButton";
import { PhoneDrawer } from "../../navigation/sidebar/PhoneDrawer";
import { SearchButton } from "../../navigation/sidebar/SearchButton";
import { Sidebar } from "../../navigation/sidebar/Sidebar";
import { IS_DESKTOP } from "../../platform/desktop/flags";
import { DesktopShell } from "../../desktop/DesktopShell";
import { UpdatePill } from "../../desktop/update/UpdatePill";

function matchesInbox(pathname: string): boolean {
  const route = matchRoute(pathname);
  return route.area === "app" && route.route.name === "inbox";
}

/** How long the sidebar column takes to open or close. */
export const SIDEBAR_ANIMATION_MS = 200;

/** The frame of the signed-in app: a resizable sidebar beside the content, or a drawer on narrow windows. */
export function AppShell({ children }: { children: ReactNode }) {
  const narrow = useBelow(WIDE_BREAKPOINT);
  const windowWidth = useWindowWidth();
  const storedHidden = useDevicePref("sidebarHidden");
  const storedWidth = useDevicePref("sidebarWidth");
  const [dragWidth, setDragWidth] = useState<number | null>(null);
  const [dragging, setDragging] = useState(false);
  const { pathname } = useAppLocation();
  const [drawerOpen, setDrawerOpen] = useDrawerOpen(pathname);
  const hidden = !narrow && storedHidden;
  const width = clampSidebarWidth(dragWidth ?? storedWidth, windowWidth);
  const [visible, setVisible] = useState(!hidden);

  useEffect(() => perfMark("shell-ready"), []);
  useLayoutEffect(() => {
    // Showing is immediate; hiding waits for the column to finish closing.
    if (!hidden) {
      setVisible(true);
      return;
    }
    const hideTimer = setTimeout(() => setVisible(false), SIDEBAR_ANIMATION_MS);
    return () => clearTimeout(hideTimer);
  }, [hidden]);

  const toggleSidebar = useCallback(
    () => setDevicePref("sidebarHidden", !storedHidden),
    [storedHidden],
  );
  const closeDrawer = useCallback(() => setDrawerOpen(false), [setDrawerOpen]);
  const MenuButton = useMemo(
    () =>
      function MenuButton() {
        if (narrow)
          return (
            <button
              type="button"
              data-testid="open-drawer"
              aria-label="Open sidebar"
              className="rounded p-1 hover:bg-accent"
              onClick={() => setDrawerOpen(true)}
            >
              <Icon as={Menu} size={20} />
            </button>
          );
        if (!hidden) return null;
        return (
          <button
            type="button"
            data-testid="sidebar-expand"
            aria-label="Show sidebar"
            title={`Show sidebar (${formatShortcut("sidebar.toggle") ?? ""})`}
            className="flex h-9 w-9 items-center justify-center rounded hover:bg-accent"
            onClick={() => setDevicePref("sidebarHidden", false)}
          >
            <Icon as={PanelLeft} size={18} />
          </button>
        );
      },
    [narrow, hidden, setDrawerOpen],
  );
  const shell = useMemo<ShellContextValue>(
    () => ({
      MenuButton,
      closeDrawer,
      sidebarHidden: hidden,
      toggleSidebar,
      // The desktop window keeps its system title bar, so no window buttons sit over the content.
      titlebarInset: 0,
    }),
    [MenuButton, closeDrawer, hidden, toggleSidebar],
  );
  const animate = !dragging && !prefersReducedMotion();
  // The inbox has its own capture controls, and the open drawer covers the content.
  const floatingHidden = drawerOpen || matchesInbox(pathname);
  const drawerWidth = Math.min(SIDEBAR_DEFAULT_WIDTH + 60, Math.floor(windowWidth * 0.85));

  return (
    <ShellContext.Provider value={shell}>
      <div className="flex h-full min-h-0 w-full flex-1 bg-background" data-testid="app-shell">
        {IS_DESKTOP && <DesktopShell sidebarWidth={narrow || hidden ? 0 : width} />}
        {!narrow && (
          <div
            data-testid="sidebar-column"
            aria-hidden={hidden}
            className={"relative h-full shrink-0 " + (hidden ? "" : "border-r border-border")}
            style={{
              width: hidden ? 0 : width,
              visibility: visible ? "visible" : "hidden",
              transition: animate ? `width ${SIDEBAR_ANIMATION_MS}ms ${EASE_OUT}` : undefined,
            }}
          >
            <div className="h-full overflow-hidden" style={{ width: width - 1 }}>
              <Sidebar updateNotice={<UpdatePill />} />
            </div>
            {!hidden && (
              <SidebarResizeHandle
                width={width}
                windowWidth={windowWidth}
                defaultWidth={SIDEBAR_DEFAULT_WIDTH}
                onDrag={setDragWidth}
                onCommit={(next) => {
                  setDevicePref("sidebarWidth", next);
                  setDragWidth(null);
                }}
                onDragStateChange={setDragging}
              />
            )}
          </div>
        )}
        {showsPaneArea(pathname) ? (
          <>
            <WorkspaceDocumentTitle />
            <PaneArea />
          </>
        ) : (
          <div className="flex min-h-0 min-w-0 flex-1 flex-col">{children}</div>
        )}
        {narrow && (
          <>
            <PhoneDrawer open={drawerOpen} onOpenChange={setDrawerOpen} width={drawerWidth}>
              <Sidebar inDrawer />
            </PhoneDrawer>
            <NewNoteButton hidden={floatingHidden} />
            <SearchButton hidden={floatingHidden} />
          </>
        )}
      </div>
    </ShellContext.Provider>
  );
}
