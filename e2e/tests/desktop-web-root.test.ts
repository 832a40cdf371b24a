import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { installMockBridge, type MockCall } from "../../web/desktop/mockBridge";
import { EDITOR_PASSWORD, newPage, signUpVerified } from "../editor/editorSession.js";
import { signIn } from "../account/accountPages.js";
import { pngFile } from "../media/mediaFixtures.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

const HOST_ANSWERS = {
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
  "plugin:deep-link|get_current": null,
  "plugin:app|version": "0.1.28",
  update_check: {
    version: "0.1.29",
    notes: "# Pagewell 0.1.29\n- **Faster** start\n- <b>Safer</b> sync",
  },
};

/** A signed-in page running as the desktop window "main", with a mock host that reads `png` for any dropped file. */
async function desktopWindow(browser: TestBrowser, server: string, email: string): Promise<Page> {
  const page = await browser.context.newPage();
  await page.addInitScript((url) => {
    (window as unknown as Record<string, unknown>).__PAGEWELL_SERVER_URL__ = url;
  }, server);
  await page.addInitScript(installMockBridge, { answers: HOST_ANSWERS });
  await page.addInitScript(
    (png) => {
      const bridge = (
        window as unknown as {
          __PAGEWELL_BRIDGE__: { invoke: (name: unknown, ...rest: unknown[]) => Promise<unknown> };
        }
      ).__PAGEWELL_BRIDGE__;
      const answer = bridge.invoke.bind(bridge);
      bridge.invoke = async (name: unknown, ...rest: unknown[]) => {
        const result = await answer(name, ...rest);
        return name === "capture_drop_read" ? new Uint8Array(png).buffer : result;
      };
    },
    [...pngFile("drop.png").buffer],
  );
  await signIn(page, server, email, EDITOR_PASSWORD);
  await page.getByTestId("sidebar").waitFor();
  return page;
}

function hostCalls(page: Page, name?: string): Promise<MockCall[]> {
  return page.evaluate(
    (wanted) =>
      (
        window as unknown as { __PAGEWELL_MOCK__: { calls: MockCall[] } }
      ).__PAGEWELL_MOCK__.calls.filter((call) => wanted === undefined || call.name === wanted),
    name,
  );
}

function emit(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(
    ([name, value]) =>
      (
        window as unknown as { __PAGEWELL_MOCK__: { emit(e: string, p: unknown): void } }
      ).__PAGEWELL_MOCK__.emit(name as string, value),
    [event, payload] as const,
  );
}

describe("the web client in the desktop window", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let page: Page;
  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    const setup = await browser.context.newPage();
    const email = await signUpVerified(setup, server.url, server.dataDir);
    await setup.close();
    await browser.context.clearCookies();
    page = await desktopWindow(browser, server.url, email);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("shows the window, switches the hot corner on and turns drops and the tray item on", async () => {
    await expect.poll(async () => (await hostCalls(page, "show_window")).length).toBe(1);
    await expect
      .poll(async () => (await hostCalls(page, "hot_corner_set")).at(-1)?.args)
      .toEqual({ on: true, corner: "bottom-left" });
    expect((await hostCalls(page, "hot_corner_drops"))[0]?.args).toEqual({ on: true });
    expect((await hostCalls(page, "menu_bar_set"))[0]?.args).toEqual({
      on: false,
      daily: expect.any(Boolean),
      tooltip: "Pagewell",
    });
  });

  it("saves a text drop, a file drop and two drops at once as one inbox item each", async () => {
    await emit(page, "desktop://capture-drop", { id: "t1", files: [], text: "Dropped words" });
    await emit(page, "desktop://capture-drop", {
      id: "f1",
      files: [{ path: "/tmp/drops/drop.png", name: "drop.png", size: 1000 }],
      text: null,
    });
    await emit(page, "desktop://capture-drop", {
      id: "l1",
      url: "https://example.com/a",
      title: "A",
    });
    await emit(page, "desktop://capture-drop", { id: "t2", text: "Second at once" });
    await expect
      .poll(async () => (await hostCalls(page, "capture_drop_done")).map((call) => call.args))
      .toEqual(
        expect.arrayContaining([
          { id: "t1", outcome: "saved", kept: [] },
          { id: "f1", outcome: "saved", kept: [] },
          { id: "l1", outcome: "saved", kept: [] },
          { id: "t2", outcome: "saved", kept: [] },
        ]),
      );
    expect((await hostCalls(page, "capture_drop_read"))[0]?.args).toEqual({
      id: "f1",
      path: "/tmp/drops/drop.png",
    });
    await page.getByTestId("sidebar-inbox").click();
    await expect.poll(() => page.getByTestId("inbox-progress").innerText()).toBe("1 of 4");
  });

  it("sends outside links to the system browser and opens page links in the app", async () => {
    const pageId = await newPage(page);
    await page.getByTestId("sidebar-inbox").click();
    await page.waitForURL((url) => url.pathname === "/inbox");
    const click = (href: string) =>
      page.evaluate((address) => {
        const link = Object.assign(document.createElement("a"), { href: address });
        document.body.append(link);
        link.click();
        link.remove();
      }, href);
    await click("https://example.com/outside");
    await click("javascript:void(0)");
    await expect
      .poll(async () => (await hostCalls(page, "plugin:opener|open_url")).map((call) => call.args))
      .toEqual([{ url: "https://example.com/outside" }]);
    await click(`/p/${pageId.toUpperCase()}`);
    await page.waitForURL((url) => url.pathname === `/p/${pageId}`);
  });

  it("drags the window from the tab strip's empty area on the first click only", async () => {
    const strip = await page.getByTestId("tab-strip").boundingBox();
    const before = (await hostCalls(page, "plugin:window|start_dragging")).length;
    await page.mouse.dblclick(strip!.x + strip!.width - 20, strip!.y + strip!.height / 2);
    await expect
      .poll(async () => (await hostCalls(page, "plugin:window|start_dragging")).length)
      .toBe(before + 1);
    const tab = await page.locator("[data-tab-id]").first().boundingBox();
    await page.mouse.click(tab!.x + 10, tab!.y + tab!.height / 2);
    expect((await hostCalls(page, "plugin:window|start_dragging")).length).toBe(before + 1);
  });

  it("offers the found update in a card: Escape and Later close it, the pill brings it back with the focus", async () => {
    // The first check runs 15 s after the window started.
    const card = page.getByTestId("update-card");
    await card.waitFor({ timeout: 120_000 });
    expect(await card.innerText()).toContain("Pagewell 0.1.29");
    expect(await card.getByTestId("update-notes").innerText()).toBe(
      "•\nFaster start\n•\n<b>Safer</b> sync",
    );
    await card.getByRole("button", { name: "Later" }).click();
    await card.waitFor({ state: "detached" });
    expect(await page.evaluate(() => localStorage.getItem("pgw:update-dismissed"))).toBe("0.1.29");
    await page.getByTestId("update-pill").click();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent))
      .toBe("Restart now");
    await page.keyboard.press("Escape");
    await card.waitFor({ state: "detached" });
    await page.getByTestId("update-pill").waitFor();
  });

  it("builds the native menu bar from the commands, and its Check for Updates… reopens the update", async () => {
    type Item = { type: string; text?: string; id?: string; accelerator?: string; items?: Item[] };
    const built = (await hostCalls(page, "plugin:menu|new")).at(-1)?.args as { items: Item[] };
    expect(built.items.map((menu) => menu.text)).toEqual([
      "Pagewell",
      "File",
      "Edit",
      "View",
      "Window",
      "Help",
    ]);
    expect(built.items[1]?.items?.[0]).toMatchObject({
      id: "cmd:app.newPage",
      text: "New Page",
      accelerator: "CmdOrCtrl+N",
      enabled: true,
    });
    expect((await hostCalls(page, "hot_corner_note_title"))[0]?.args).toEqual({ title: null });

    const checks = (await hostCalls(page, "update_check")).length;
    await emit(page, "menu://click", "cmd:desktop.checkUpdates");
    await page.getByTestId("update-card").waitFor();
    // The update found earlier is offered again without asking the host.
    expect((await hostCalls(page, "update_check")).length).toBe(checks);
  });
});
