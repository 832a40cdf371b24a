// Windows "main" and "notch" of the desktop app as two Chromium pages with stand-in hosts, joined
// so that an event one sends to the other's label reaches it, as the host carries it.
import type { Page } from "playwright-core";
import { installMockBridge } from "../../web/platform/desktop/mockBridge";
import type { TestBrowser } from "../support/browser.js";

const HOST_ANSWERS = {
  auth_token_get: null,
  auth_token_set: null,
  auth_token_clear: null,
  show_window: null,
  hot_corner_set: null,
  hot_corner_drops: null,
  menu_bar_set: null,
  notch_set: null,
  notch_motion_state: null,
  notch_closed: null,
  notch_hide: null,
  notch_focus: null,
  notch_pin: null,
  notch_haptic: null,
  notch_open_in_app: null,
  "plugin:window|start_dragging": null,
  "plugin:deep-link|get_current": null,
  "plugin:app|version": "0.1.28",
  update_check: null,
};

/** Joins the mock bridges of the pages of one browser: `emit_to` reaches the page with that label. */
export function joinBus(label: string): void {
  const bus = new BroadcastChannel("pagewell-test-windows");
  const bridge = (
    window as unknown as {
      __PAGEWELL_BRIDGE__: {
        invoke: (name: string, args?: unknown, ...rest: unknown[]) => Promise<unknown>;
        dispatch: (event: string, payload: unknown) => void;
      };
    }
  ).__PAGEWELL_BRIDGE__;
  const answer = bridge.invoke.bind(bridge);
  bridge.invoke = async (name, args, ...rest) => {
    if (name === "plugin:event|emit_to") {
      bus.postMessage(args);
      return null;
    }
    return answer(name, args, ...rest);
  };
  bus.onmessage = (message: MessageEvent<{ target: string; event: string; payload: unknown }>) => {
    if (message.data.target === label) bridge.dispatch(message.data.event, message.data.payload);
  };
}

export async function desktopPage(
  browser: TestBrowser,
  server: string,
  label: string,
): Promise<Page> {
  const page = await browser.context.newPage();
  // The first-run welcome would cover window main.
  await page.addInitScript(() => localStorage.setItem("pgw:mac-welcome-seen", "1"));
  await page.addInitScript((url) => {
    (window as unknown as Record<string, unknown>).__PAGEWELL_SERVER_URL__ = url;
  }, server);
  await page.addInitScript(installMockBridge, { label, answers: HOST_ANSWERS });
  await page.addInitScript(joinBus, label);
  return page;
}

export const PANEL = { x: 0, y: 0, w: 360, h: 260 };

export function motion(seq: number, phase: "open" | "close", extra: Record<string, unknown> = {}) {
  return {
    seq,
    phase,
    panel: PANEL,
    zone: { x: 130, y: 0, w: 100, h: 32 },
    notch: true,
    inset: 32,
    reduce: false,
    ears: { left: { x: 0, y: 0, w: 130, h: 32 }, right: { x: 230, y: 0, w: 130, h: 32 } },
    drop: false,
    pinned: false,
    menuBar: false,
    ...extra,
  };
}
