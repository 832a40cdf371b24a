import type { Page } from "playwright-core";
import { installMockBridge, type MockCall } from "../../web/platform/desktop/mockBridge";
import { signIn } from "../account/accountPages.js";
import { EDITOR_PASSWORD, signUpVerified } from "../editor/editorSession.js";
import { pngFile } from "../media/mediaFixtures.js";
import type { TestBrowser } from "../support/browser.js";
import type { RunningServer } from "../support/server.js";

/** The fixed answers of the mock host, by command. */
export const HOST_ANSWERS = {
  auth_token_get: null,
  auth_token_set: null,
  auth_token_clear: null,
  show_window: null,
  hot_corner_set: null,
  hot_corner_drops: null,
  hot_corner_macos_action: null,
  capture_drop_done: null,
  capture_drop_read: null,
  menu_bar_set: null,
  hot_corner_note_title: null,
  "plugin:menu|new": 1,
  "plugin:menu|set_as_app_menu": null,
  "plugin:menu|set_enabled": null,
  "plugin:menu|set_checked": null,
  "plugin:menu|remove": null,
  "plugin:opener|open_url": null,
  "plugin:window|start_dragging": null,
  "plugin:window|set_theme": null,
  "plugin:deep-link|get_current": null,
  "plugin:app|version": "0.1.28",
  update_check: {
    version: "0.1.29",
    notes: "# Pagewell 0.1.29\n- **Faster** start\n- <b>Safer</b> sync",
  },
};

/** A verified account made in a throwaway page; its e-mail, with the browser left signed out. */
export async function verifiedAccount(
  browser: TestBrowser,
  server: RunningServer,
): Promise<string> {
  const setup = await browser.context.newPage();
  const email = await signUpVerified(setup, server.url, server.dataDir);
  await setup.close();
  await browser.context.clearCookies();
  return email;
}

/**
 * A signed-in page running as the desktop window "main", with a mock host whose
 * `capture_drop_read` answers a small PNG for any dropped file, padded with zeros after its end
 * to `dropSize` bytes when that is larger. The first-run welcome counts as seen unless
 * `welcome` asks for it; `answers` and `errors` add to or
 * replace the mock host's answers.
 */
export async function desktopWindow(
  browser: TestBrowser,
  server: string,
  email: string,
  dropSize = 0,
  options: {
    welcome?: boolean;
    answers?: Record<string, unknown>;
    errors?: Record<string, string>;
  } = {},
): Promise<Page> {
  const page = await browser.context.newPage();
  if (!options.welcome) {
    await page.addInitScript(() => localStorage.setItem("pgw:mac-welcome-seen", "1"));
  }
  await page.addInitScript((url) => {
    (window as unknown as Record<string, unknown>).__PAGEWELL_SERVER_URL__ = url;
  }, server);
  await page.addInitScript(installMockBridge, {
    answers: { ...HOST_ANSWERS, ...options.answers },
    errors: options.errors ?? {},
  });
  await page.addInitScript(
    ({ png, size }) => {
      const bridge = (
        window as unknown as {
          __PAGEWELL_BRIDGE__: { invoke: (name: unknown, ...rest: unknown[]) => Promise<unknown> };
        }
      ).__PAGEWELL_BRIDGE__;
      const answer = bridge.invoke.bind(bridge);
      bridge.invoke = async (name: unknown, ...rest: unknown[]) => {
        const result = await answer(name, ...rest);
        if (name !== "capture_drop_read") return result;
        const bytes = new Uint8Array(Math.max(size, png.length));
        bytes.set(png);
        return bytes.buffer;
      };
    },
    { png: [...pngFile("drop.png").buffer], size: dropSize },
  );
  await signIn(page, server, email, EDITOR_PASSWORD);
  await page.getByTestId("sidebar").waitFor();
  return page;
}

/** The mock host's recorded calls, of one command when named. */
export function hostCalls(page: Page, name?: string): Promise<MockCall[]> {
  return page.evaluate(
    (wanted) =>
      (
        window as unknown as { __PAGEWELL_MOCK__: { calls: MockCall[] } }
      ).__PAGEWELL_MOCK__.calls.filter((call) => wanted === undefined || call.name === wanted),
    name,
  );
}

/** Delivers a host event to the page, as the host would. */
export function emit(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(
    ([name, value]) =>
      (
        window as unknown as { __PAGEWELL_MOCK__: { emit(e: string, p: unknown): void } }
      ).__PAGEWELL_MOCK__.emit(name as string, value),
    [event, payload] as const,
  );
}
