import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";
import { chooseFromRowMenu } from "../workspace/sidebarActions.js";

interface PaneSummary {
  id: string;
  tabs: string[];
  active: string | null;
  focused: boolean;
  /** Left edge and width as fractions of the pane area, to two decimals. */
  left: number;
  width: number;
}

/** The panes as drawn: their tabs, active tab, focus and place in the pane area. */
function panesOf(page: Page): Promise<PaneSummary[]> {
  return page.evaluate(() => {
    const area = document.querySelector('[data-testid="pane-area"]')!.getBoundingClientRect();
    const round = (n: number) => Math.round(n * 100) / 100;
    return Array.from(document.querySelectorAll<HTMLElement>("[data-pane-id]"))
      .map((pane) => {
        const box = pane.getBoundingClientRect();
        const tabs = Array.from(pane.querySelectorAll<HTMLElement>("[data-tab-id]"));
        return {
          id: pane.dataset.paneId ?? "",
          tabs: tabs.map((tab) => tab.dataset.tabId ?? ""),
          active: tabs.find((tab) => tab.dataset.active)?.dataset.tabId ?? null,
          focused: pane.dataset.focused !== undefined,
          left: round((box.left - area.left) / area.width),
          width: round(box.width / area.width),
        };
      })
      .sort((a, b) => a.left - b.left);
  });
}

const pathOf = (page: Page) => new URL(page.url()).pathname;

/** The page ids in a tab's label order are not in the page: read them from the address per tab. */
async function pageOfActiveTab(page: Page): Promise<string> {
  return pathOf(page).split("/")[2] ?? "";
}

/** Waits until the stored layout names every tab now drawn, so a reload finds them. */
async function waitForStoredTabs(page: Page): Promise<void> {
  const tabs = (await panesOf(page)).flatMap((pane) => pane.tabs);
  await page.waitForFunction((ids) => {
    const key = Object.keys(localStorage).find((name) => name.startsWith("tabs-layout:"));
    const text = key ? (localStorage.getItem(key) ?? "") : "";
    return ids.every((id) => text.includes(`"${id}"`));
  }, tabs);
}

async function dragBy(page: Page, selector: string, dx: number, dy: number): Promise<void> {
  const box = (await page.locator(selector).first().boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}

describe("tabs and panes in the browser", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let page: Page;
  const ids: string[] = [];

  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await signUpVerified(page, server.url, server.dataDir);
    // An untouched new page is reused by the next "New page"; a title makes each one count.
    for (const title of ["Alpha", "Beta", "Gamma", "Delta"]) {
      ids.push(await newPage(page));
      await page.getByTestId("page-title-input").fill(title);
    }
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("walks one tab's history with the browser's Back and Forward", async () => {
    const [, , c, d] = ids as [string, string, string, string];
    expect(pathOf(page)).toBe(`/p/${d}`);
    await page.goBack();
    await page.waitForURL(`**/p/${c}`);
    await page.goBack();
    await page.goForward();
    await page.waitForURL(`**/p/${c}`);
    const panes = await panesOf(page);
    expect(panes).toHaveLength(1);
    expect(panes[0]!.tabs).toHaveLength(1);
    await page.goForward();
    await page.waitForURL(`**/p/${d}`);
  });

  it("opens a new tab with Ctrl-click and the pane beside with Alt-click on a page link", async () => {
    const [a, b] = ids as [string, string];
    await page.getByTestId(`sidebar-open-${a}`).click({ modifiers: ["Control"] });
    await page.waitForURL(`**/p/${a}`);
    let panes = await panesOf(page);
    expect(panes[0]!.tabs).toHaveLength(2);
    expect(panes[0]!.active).toBe(panes[0]!.tabs[1]);
    await page.getByTestId(`sidebar-open-${b}`).click({ modifiers: ["Alt"] });
    await page.waitForURL(`**/p/${b}`);
    panes = await panesOf(page);
    expect(panes.map((pane) => [pane.tabs.length, pane.focused, pane.width])).toEqual([
      [2, false, 0.5],
      [1, true, 0.5],
    ]);
  });

  it("stops a divider at 12 % of the split and makes both sides equal on a double-click", async () => {
    await dragBy(page, '[data-testid="pane-divider"]', 2000, 0);
    await page.waitForFunction(async () => {
      const panes = document.querySelectorAll("[data-pane-id]");
      return panes.length === 2;
    });
    await expect
      .poll(async () => (await panesOf(page)).map((pane) => pane.width))
      .toEqual([0.88, 0.12]);
    await page.locator('[data-testid="pane-divider"]').dblclick();
    await expect
      .poll(async () => (await panesOf(page)).map((pane) => pane.width))
      .toEqual([0.5, 0.5]);
  });

  it("splits with a tab dragged onto a pane's edge", async () => {
    const [first] = await panesOf(page);
    const tab = first!.tabs[0]!;
    const target = (await page.locator("[data-pane-content]").nth(1).boundingBox())!;
    const from = (await page.locator(`[data-tab-id="${tab}"]`).boundingBox())!;
    await page.mouse.move(from.x + 20, from.y + 10);
    await page.mouse.down();
    await page.mouse.move(from.x + 40, from.y + 30, { steps: 3 });
    await page.mouse.move(target.x + target.width / 2, target.y + target.height - 20, { steps: 6 });
    await expect
      .poll(() => page.getByTestId("tab-drop-zone").getAttribute("data-zone"))
      .toBe("bottom");
    await page.mouse.up();
    await expect.poll(async () => (await panesOf(page)).length).toBe(3);
    const panes = await panesOf(page);
    expect(panes.map((pane) => pane.tabs.length)).toEqual([1, 1, 1]);
    expect(panes.find((pane) => pane.focused)!.tabs).toEqual([tab]);
  });

  it("runs the tab keys: Alt+T, Alt+W, Alt+Shift+T and Alt+1", async () => {
    const before = await panesOf(page);
    const focused = before.find((pane) => pane.focused)!;
    await page.keyboard.press("Alt+T");
    await page.getByTestId("new-tab-view").waitFor();
    expect(pathOf(page)).toBe("/");
    await page.keyboard.press("Alt+W");
    await page.getByTestId("new-tab-view").waitFor({ state: "detached" });
    await page.keyboard.press("Alt+W");
    await expect.poll(async () => (await panesOf(page)).length).toBe(2);
    await page.keyboard.press("Alt+Shift+T");
    await expect
      .poll(async () => (await panesOf(page)).flatMap((pane) => pane.tabs))
      .toContain(focused.tabs[0]);
    await page.keyboard.press("Alt+1");
    const after = (await panesOf(page)).find((pane) => pane.focused)!;
    expect(after.active).toBe(after.tabs[0]);
  });

  it("restores tabs, panes, sizes and histories on reload", async () => {
    await dragBy(page, '[data-testid="pane-divider"]', -200, 0);
    await expect.poll(async () => (await panesOf(page))[0]!.width).not.toBe(0.5);
    await waitForStoredTabs(page);
    const before = await panesOf(page);
    const address = pathOf(page);
    await page.reload();
    await page.locator("[data-tab-id]").first().waitFor();
    expect(await panesOf(page)).toEqual(before);
    expect(pathOf(page)).toBe(address);
    // The first tab still holds its history of pages: Back goes to the page before.
    const [first] = before;
    await page.locator(`[data-tab-id="${first!.tabs[0]}"]`).click();
    const shown = await pageOfActiveTab(page);
    await page.goBack();
    await expect.poll(() => pageOfActiveTab(page)).not.toBe(shown);
  });

  it("drops a page that went to the trash from its tabs at the next start", async () => {
    const shown = await pageOfActiveTab(page);
    const title = await page.locator("[data-focused] [data-tab-id][data-active]").textContent();
    await chooseFromRowMenu(page, shown, "Move to Trash");
    await page.getByTestId(`sidebar-page-${shown}`).waitFor({ state: "detached" });
    // The trash reaches the device's store a moment later: a second tab of this browser reads the
    // same store, and once it no longer lists the page, a new start of the first tab won't either.
    const other = await browser.context.newPage();
    await other.goto(`${server.url}/trash`);
    await other.getByTestId(`trash-item-${shown}`).waitFor();
    await other.close();
    await page.reload();
    await page.locator("[data-tab-id]").first().waitFor();
    expect(pathOf(page)).not.toBe(`/p/${shown}`);
    expect(title).toBeTruthy();
    expect(await page.locator("[data-testid=tab]").allTextContents()).not.toContain(title);
  });
});
