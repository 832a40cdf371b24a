import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";
import { newPage, signUpVerified } from "../editor/editorSession.js";

const editor = (page: Page) => page.getByTestId("page-editor");

/** Pastes plain text into the focused editor the way the system clipboard does. */
async function paste(page: Page, text: string): Promise<void> {
  await editor(page).evaluate((root, value) => {
    const data = new DataTransfer();
    data.setData("text/plain", value);
    root.dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, text);
}

describe("the page editor on its host uses the app's server", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let a: Page;

  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    a = await browser.context.newPage();
    await signUpVerified(a, server.url, server.dataDir);
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("a pasted video plays through the server's embed pages", async () => {
    await newPage(a);
    await editor(a).click();
    await paste(a, "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    await a.keyboard.press("Enter");
    const player = a.locator("iframe.pgw-preview-player");
    await player.waitFor();
    expect(await player.getAttribute("src")).toBe(`${server.url}/api/embeds/youtube/dQw4w9WgXcQ`);
  });

  it("a bookmark card shows the title the server's link preview gives", async () => {
    // The test machine has no outside network, so the server's answer is given here.
    await browser.context.route("**/api/link-preview?*", (route) =>
      route.fulfill({
        contentType: "application/json",
        body: JSON.stringify({ url: "https://example.com/article", title: "Served title" }),
      }),
    );
    try {
      await newPage(a);
      await editor(a).click();
      await paste(a, "https://example.com/article");
      await a
        .locator('[role="listbox"][aria-label="Paste as"] [role="option"]', {
          hasText: "Bookmark",
        })
        .click();
      await expect
        .poll(() => a.locator(".pgw-preview-card").textContent())
        .toContain("Served title");
    } finally {
      await browser.context.unroute("**/api/link-preview?*");
    }
  });
});
