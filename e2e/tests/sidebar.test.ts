import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";
import { chooseFromRowMenu } from "../workspace/sidebarActions.js";

const depthIn = async (page: Page, id: string): Promise<string | null> => {
  // Read in one step: a row counted a moment ago may be gone by the time its attribute is asked.
  return page
    .getByTestId(`sidebar-page-${id}`)
    .evaluateAll((rows) => rows[0]?.getAttribute("data-depth") ?? null);
};

const sectionOrder = (page: Page) =>
  page.evaluate(() =>
    Array.from(document.querySelectorAll<HTMLElement>("[data-testid^='section-header-']"), (el) =>
      (el.dataset.testid ?? "").replace("section-header-", ""),
    ),
  );

/** Makes a titled top-level page and gives its id. */
async function titledPage(page: Page, title: string): Promise<string> {
  const id = await newPage(page);
  await page.getByTestId("page-title-input").fill(title);
  await page.getByTestId(`sidebar-open-${id}`).getByText(title).waitFor();
  // A page with words in it is never taken again for the next new page.
  await page.getByTestId("page-editor").click();
  await page.keyboard.type(`About ${title}`);
  return id;
}

/** Drops a page value on a row the way another program or window would: no drag from here. */
function dropForeign(page: Page, rowTestId: string, value: string) {
  return page.getByTestId(rowTestId).evaluate((target, data) => {
    const rect = target.getBoundingClientRect();
    const transfer = new DataTransfer();
    transfer.setData("application/x-pagewell-page", data);
    const at = { clientX: rect.left + 20, clientY: rect.top + rect.height / 2 };
    for (const type of ["dragenter", "dragover", "drop"])
      target.dispatchEvent(
        new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true, ...at }),
      );
  }, value);
}

describe("the sidebar in the browser", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let page: Page;
  let parent: string;
  let child: string;
  let other: string;

  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1200, height: 800 });
    await signUpVerified(page, server.url, server.dataDir);
    parent = await titledPage(page, "Parent");
    other = await titledPage(page, "Other");
    await chooseFromRowMenu(page, parent, "Add sub-page");
    const childRow = page
      .getByTestId(`sidebar-page-${parent}`)
      .getByRole("group")
      .locator("[data-row-id]");
    child = (await childRow.getAttribute("data-row-id")) ?? "";
    await page.waitForURL((url) => url.pathname === `/p/${child}`);
    await page.getByTestId("page-title-input").fill("Child");
    await page.getByTestId(`sidebar-open-${child}`).getByText("Child").waitFor();
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("moves a page by dragging and refuses a drop onto its own child", async () => {
    await page
      .getByTestId(`sidebar-open-${parent}`)
      .dragTo(page.getByTestId(`sidebar-open-${child}`));
    expect(await depthIn(page, parent)).toBe("0");
    expect(await depthIn(page, child)).toBe("1");
    expect(await page.getByTestId("tree-drop-indicator").count()).toBe(0);

    await page
      .getByTestId(`sidebar-open-${other}`)
      .dragTo(page.getByTestId(`sidebar-open-${parent}`));
    await expect.poll(() => depthIn(page, other)).toBe("1");
    // No drag stays recorded after the drop: the label is gone and no row stays marked.
    expect(await page.getByTestId("drag-label").count()).toBe(0);

    await page.getByTestId(`sidebar-open-${other}`).dragTo(page.getByTestId("tree-root-drop"));
    await expect.poll(() => depthIn(page, other)).toBe("0");
  });

  it("ignores a dropped page value unless it names a live page of this workspace", async () => {
    await chooseFromRowMenu(page, other, "Move to Trash");
    await page.getByTestId(`sidebar-page-${other}`).waitFor({ state: "detached" });
    for (const value of [
      JSON.stringify({ id: "2b0c7b8e-7d7a-4a53-9a9e-0a5b9d1f0c11" }),
      "not-json-and-unknown",
      "",
      JSON.stringify({ id: other }),
      "default",
    ])
      await dropForeign(page, `sidebar-open-${parent}`, value);
    expect(await depthIn(page, child)).toBe("1");
    expect(await page.getByTestId(`sidebar-page-${other}`).count()).toBe(0);

    // A page dragged from the app's other window carries only its value, and moves.
    await dropForeign(page, `sidebar-open-${parent}`, JSON.stringify({ id: child }));
    expect(await depthIn(page, child)).toBe("1");
    await dropForeign(page, "tree-root-drop", child);
    await expect.poll(() => depthIn(page, child)).toBe("0");
  });

  it("reorders sections by their headers and keeps a collapsed section collapsed across a reload", async () => {
    await page.getByTestId("sidebar-new-section").click();
    await page.getByTestId("new-section-name").fill("Projects");
    await page.getByTestId("new-section-create").click();
    await expect.poll(async () => (await sectionOrder(page)).length).toBe(2);
    const [first, second] = await sectionOrder(page);
    await page
      .getByTestId(`section-header-${second}`)
      .dragTo(page.getByTestId(`section-header-${first}`), { targetPosition: { x: 40, y: 2 } });
    await expect.poll(() => sectionOrder(page)).toEqual([second, first]);

    // A drop inside a row expands it.
    await page
      .getByTestId(`sidebar-open-${child}`)
      .dragTo(page.getByTestId(`sidebar-open-${parent}`));
    await page.getByTestId(`sidebar-page-${parent}`).getByRole("group").waitFor();
    await page.getByTestId(`section-toggle-${first}`).click();
    await page.getByTestId(`sidebar-page-${parent}`).waitFor({ state: "detached" });
    await page.reload();
    await page.getByTestId("sidebar").waitFor();
    expect(await page.getByTestId(`sidebar-page-${parent}`).count()).toBe(0);
    await page.getByTestId(`section-toggle-${first}`).click();
    await page.getByTestId(`sidebar-page-${parent}`).waitFor();
    // Expanded pages live in memory only.
    expect(await page.getByTestId(`sidebar-page-${parent}`).getByRole("group").count()).toBe(0);
  });

  it("turns a row dragged into the editor into a link", async () => {
    const target = await titledPage(page, "Linking here");
    await page.getByTestId(`sidebar-open-${parent}`).dragTo(page.getByTestId("page-editor"));
    await page.getByTestId("page-editor").getByText("Parent").waitFor();
    expect(await depthIn(page, parent)).toBe("0");
    expect(new URL(page.url()).pathname).toBe(`/p/${target}`);
  });

  it("moves a page under another through the picker, never offering the page or its sub-pages", async () => {
    await chooseFromRowMenu(page, parent, "Move to…");
    const picker = page.getByTestId("page-picker");
    await picker.waitFor();
    await picker.getByTestId("switcher-top-level").waitFor();
    expect(await picker.getByTestId(`switcher-page-${child}`).count()).toBe(0);
    expect(await picker.getByTestId(`switcher-page-${parent}`).count()).toBe(0);
    await page.keyboard.press("Escape");
    await picker.waitFor({ state: "detached" });

    const target = await titledPage(page, "New home");
    await chooseFromRowMenu(page, parent, "Move to…");
    await page.getByTestId("quick-switcher-input").fill("New home");
    await page.getByTestId(`switcher-page-${target}`).click();
    await page.getByText("Moved to “New home”").waitFor();
    await page.getByTestId(`sidebar-chevron-${target}`).click();
    await expect.poll(() => depthIn(page, parent)).toBe("1");
    await page.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => depthIn(page, parent)).toBe("0");
  });

  it("says Offline, and counts the changes the server has not taken", async () => {
    const sync = page.getByTestId("sidebar-sync");
    await expect.poll(() => sync.textContent()).toBe("Synced");
    await browser.context.route("**/api/**", (route) => route.abort("internetdisconnected"));
    await browser.context.setOffline(true);
    await page.evaluate(() => window.dispatchEvent(new Event("offline")));
    await expect.poll(() => sync.textContent()).toBe("Offline");
    await browser.context.setOffline(false);
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    await browser.context.unroute("**/api/**");
    await browser.context.route("**/api/sync**", (route) =>
      route.fulfill({ status: 503, body: "{}" }),
    );
    // A page joined on the live socket sends its edits there first, so the socket is kept shut
    // too while the server is meant to take nothing.
    let socketShut = true;
    await browser.context.routeWebSocket("**/api/live", (socket) => {
      if (socketShut) void socket.close();
      else socket.connectToServer();
    });
    for (const id of [parent, child]) {
      await page.goto(`${server.url}/p/${id}`);
      await page.getByTestId("page-editor-ready").waitFor();
      await page.getByTestId("page-editor").click();
      await page.keyboard.type("unsent");
    }
    await expect.poll(() => sync.textContent()).toMatch(/^\d+ unsynced$/);
    await browser.context.unroute("**/api/sync**");
    socketShut = false;
    await sync.click();
    await expect.poll(() => sync.textContent()).toBe("Synced");
  });

  it("is a drawer on a 390-point phone, with the round New note button", async () => {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.getByTestId("open-drawer").click();
    await page.locator("[data-testid='phone-drawer'][data-open]").waitFor();
    expect(await page.getByTestId("sidebar-hide").count()).toBe(0);
    await page.getByTestId("phone-drawer-backdrop").click({ position: { x: 370, y: 400 } });
    await page.getByTestId("phone-drawer").waitFor({ state: "detached" });
    const before = page.url();
    await page.getByTestId("new-note-button").click();
    await page.waitForURL((url) => url.toString() !== before && url.pathname.startsWith("/p/"));
    await page.setViewportSize({ width: 1200, height: 800 });
  });
});
