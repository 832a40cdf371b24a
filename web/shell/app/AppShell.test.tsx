import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setDevicePref } from "../../ui/prefs/devicePrefs";
import { FeedbackProvider } from "../../ui/feedback/FeedbackProvider";
import { inertOperationsEnv, loggingEnv } from "../../workspace/testSessionEnv";
import { WorkspaceProvider } from "../../workspace/WorkspaceProvider";
import { TabsProvider } from "../../navigation/tabs/TabsProvider";
import { SettingsProvider } from "../../settings/SettingsProvider";
import { ShortcutSheetProvider } from "../../navigation/shortcuts/sheet/ShortcutSheetProvider";
import { AppShell, SIDEBAR_ANIMATION_MS } from "./AppShell";
import { useShell } from "../../workspace/frame/shellContext";
import { formatShortcut } from "../../ui/keys/keycaps";

function resize(width: number) {
  act(() => {
    window.innerWidth = width;
    window.dispatchEvent(new Event("resize"));
  });
}

function Content() {
  const { MenuButton } = useShell();
  return <MenuButton />;
}

afterEach(() => {
  cleanup();
  act(() => {
    setDevicePref("sidebarHidden", false);
    setDevicePref("sidebarWidth", 260);
  });
  resize(1024);
});

async function renderShell(path = "/inbox") {
  // Away from "/" and page addresses the shell shows the route's own screen.
  window.history.replaceState(null, "", path);
  const { env } = loggingEnv({ startupPageIds: () => [] });
  render(
    <FeedbackProvider>
      <WorkspaceProvider
        userId="u1"
        email="a@b.c"
        fallback={null}
        env={env}
        operationsEnv={inertOperationsEnv}
      >
        <TabsProvider>
          <ShortcutSheetProvider>
            <SettingsProvider>
              <AppShell>
                <Content />
              </AppShell>
            </SettingsProvider>
          </ShortcutSheetProvider>
        </TabsProvider>
      </WorkspaceProvider>
    </FeedbackProvider>,
  );
  await screen.findByTestId("app-shell");
}

describe("AppShell", () => {
  it("fails with the hook's message outside the shell", () => {
    const quiet = console.error;
    console.error = () => {};
    try {
      expect(() => render(<Content />)).toThrow("useShell must be used inside AppShell");
    } finally {
      console.error = quiet;
    }
  });

  it("shows a stored width of 600 as the window's maximum", async () => {
    act(() => setDevicePref("sidebarWidth", 600));
    resize(1000);
    await renderShell();
    expect(screen.getByTestId("sidebar-column").style.width).toBe("400px");
  });

  it("keeps a hidden sidebar hidden across a trip through the narrow layout", async () => {
    resize(1200);
    await renderShell();
    act(() => setDevicePref("sidebarHidden", true));
    // A busy machine can land the shell's own start-up renders after the change; wait for it.
    expect(await screen.findByTestId("sidebar-expand")).toBeTruthy();
    resize(600);
    expect(screen.queryByTestId("sidebar-column")).toBeNull();
    fireEvent.click(screen.getByTestId("open-drawer"));
    expect(screen.getByTestId("phone-drawer")).toBeTruthy();
    resize(1200);
    expect(screen.getByTestId("sidebar-column").style.width).toBe("0px");
    fireEvent.click(screen.getByTestId("sidebar-expand"));
    expect(screen.getByTestId("sidebar-column").style.width).toBe("260px");
  });

  it("names the keys of the sidebar toggle in the Show sidebar tooltip", async () => {
    resize(1200);
    await renderShell();
    act(() => setDevicePref("sidebarHidden", true));
    const button = await screen.findByTestId("sidebar-expand");
    expect(button.title).toBe(`Show sidebar (${formatShortcut("sidebar.toggle")})`);
    expect(button.title).not.toBe("Show sidebar ()");
  });

  it("cancels the hiding of the sidebar when it goes away", async () => {
    resize(1200);
    await renderShell();
    const timers = vi.spyOn(window, "setTimeout");
    const cancels = vi.spyOn(window, "clearTimeout");
    try {
      act(() => setDevicePref("sidebarHidden", true));
      await screen.findByTestId("sidebar-expand");
      const hiding = timers.mock.calls.findIndex(([, ms]) => ms === SIDEBAR_ANIMATION_MS);
      expect(hiding).toBeGreaterThanOrEqual(0);
      cleanup();
      expect(cancels).toHaveBeenCalledWith(timers.mock.results[hiding]?.value);
    } finally {
      timers.mockRestore();
      cancels.mockRestore();
    }
  });

  it.each([
    ["/trash", false, true],
    ["/inbox", false, false],
    ["/trash", true, false],
  ])(
    "on a narrow window at %s (drawer open: %s) shows the floating buttons: %s",
    async (path, drawer, shown) => {
      resize(400);
      await renderShell(path);
      if (drawer) fireEvent.click(screen.getByTestId("open-drawer"));
      expect(screen.queryByTestId("new-note-button") !== null).toBe(shown);
      expect(screen.queryByTestId("search-button") !== null).toBe(shown);
    },
  );
});

describe("AppShell's drawer", () => {
  it("stays open for a press that lands before the shell's first effects have run", async () => {
    resize(400);
    // Presses the menu button the moment it is on the page, as a quick hand on a busy device can.
    const pressed = new Promise<void>((resolve) => {
      const observer = new MutationObserver(() => {
        const button = document.querySelector<HTMLElement>('[data-testid="open-drawer"]');
        if (!button) return;
        observer.disconnect();
        button.click();
        resolve();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    await renderShell("/trash");
    await pressed;
    await act(async () => {});
    expect(screen.queryByTestId("phone-drawer")).not.toBeNull();
    expect(screen.queryByTestId("new-note-button")).toBeNull();
  });
});
