import type { ConsoleMessage, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, signUp } from "../account/accountPages.js";
import { linkFromMail } from "../account/mailOutbox.js";
import { EDITOR_PASSWORD, editor, newPage, paste } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";
import { waitUntilSynced } from "../workspace/sidebarActions.js";

/** What a console message says and where it came from, for a readable failure. */
const described = (message: ConsoleMessage) =>
  `${message.text()} (${message.location().url || "no address"})`;

/**
 * The browser's own note of a request the network refused while offline: one already on its way
 * when the connection drops cannot be taken back, and the app retries it once online.
 */
const refusedOffline = (message: ConsoleMessage) =>
  message.text().includes("net::ERR_INTERNET_DISCONNECTED");

describe("a normal session of a new user", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let page: Page;
  const errors: string[] = [];
  const email = freshEmail("session");

  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    page = await browser.context.newPage();
    page.on("console", (message) => {
      if (message.type() === "error" && !refusedOffline(message)) errors.push(described(message));
    });
    page.on("pageerror", (error) => errors.push(error.message));
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("names every screen in the browser tab, the focused page included, before and after a reload", async () => {
    await signUp(page, server.url, { name: "Sam Session", email, password: EDITOR_PASSWORD });
    await page.getByTestId("check-email-screen").waitFor();
    await expect.poll(() => page.title()).toBe("Check your inbox · Pagewell");
    await page.goto((await linkFromMail(server.dataDir, email, /Verify/)).toString());
    await page.getByTestId("verify-email-done").waitFor();
    await expect.poll(() => page.title()).toBe("Verify your email · Pagewell");
    await page.goto(`${server.url}/`);
    await page.getByTestId("sidebar").waitFor();

    await newPage(page);
    await expect.poll(() => page.title()).toBe("Untitled · Pagewell");
    await page.getByTestId("page-title-input").fill("Groceries");
    await expect.poll(() => page.title()).toBe("Groceries · Pagewell");
    // Reloading a page the server has not taken yet makes its discussion, members and backlinks
    // readers meet the server's 404, which the browser logs; this session is about titles.
    await waitUntilSynced(page);
    await page.reload();
    await page.getByTestId("page-editor-ready").waitFor();
    await expect.poll(() => page.title()).toBe("Groceries · Pagewell");

    await page.goto(`${server.url}/trash`);
    await expect.poll(() => page.title()).toBe("Trash · Pagewell");
    await page.goBack();
    await expect.poll(() => page.title()).toBe("Groceries · Pagewell");
  });

  it("the account menu says who is signed in", async () => {
    await page.getByTestId("sidebar-account").click();
    const menu = page.getByTestId("account-menu");
    await menu.getByText(`Signed in as ${email}`).waitFor();
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });
  });

  it("logs no error in the console, links pasted offline or unreachable from the server included", async () => {
    const pasteCard = async (url: string) => {
      await editor(page).click();
      await page.keyboard.press("Control+End");
      await page.keyboard.press("Enter");
      await paste(page, url);
      const choices = page.locator('[role="listbox"][aria-label="Paste as"]');
      await choices.waitFor();
      await page.keyboard.press("Enter");
      await choices.waitFor({ state: "detached" });
    };
    const retries = page.getByRole("button", { name: "Retry preview" });
    await pasteCard("https://unreachable.example/notes");
    await expect.poll(() => retries.count()).toBe(1);
    await browser.context.setOffline(true);
    await pasteCard("https://unreachable.example/offline");
    await expect.poll(() => retries.count()).toBe(2);
    await browser.context.setOffline(false);
    await page.reload();
    await page.getByTestId("page-editor-ready").waitFor();
    await page.getByTestId("sidebar-sync").waitFor();
    expect(errors).toEqual([]);
  });

  it("two panes side by side keep the page's place readable while the header's labels give way", async () => {
    await newPage(page);
    await page.getByTestId("page-title-input").fill("Other side");
    const ideas = await newPage(page);
    await page.getByTestId("page-title-input").fill("Ideas");
    await editor(page).click();
    await page.keyboard.type("/page");
    await page.getByTestId("slash-item-subpage").click();
    await page.waitForURL((url) => url.pathname.startsWith("/p/") && !url.pathname.endsWith(ideas));
    await page.getByTestId("page-editor-ready").waitFor();
    await page.getByTestId("page-title-input").fill("Notes");
    const other = page.getByTestId("sidebar").getByText("Other side");
    await other.click({ modifiers: ["Alt"] });
    await expect.poll(() => page.locator("[data-pane-id]").count()).toBe(2);
    const header = page.locator("[data-pane-id]").first().getByTestId("page-header");
    const crumbs = header.getByRole("navigation", { name: "Breadcrumbs" });
    await crumbs.getByText("Ideas").waitFor();
    // Every crumb shows its whole name; the labels beside them are what went.
    const cut = await crumbs.evaluate((nav) =>
      Array.from(nav.querySelectorAll<HTMLElement>("button, span.truncate"))
        .filter((crumb) => crumb.scrollWidth > crumb.clientWidth)
        .map((crumb) => crumb.textContent),
    );
    expect(cut).toEqual([]);
    expect(await header.getByText("Suggest", { exact: true }).isVisible()).toBe(false);
  });
});
