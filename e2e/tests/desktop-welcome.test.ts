import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { desktopWindow, hostCalls, verifiedAccount } from "../desktop/desktopWindow.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

const shots = process.env.PAGEWELL_SETTINGS_SHOTS;

describe("the first-run welcome of the desktop window", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let page: Page;
  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    const email = await verifiedAccount(browser, server);
    // The system has an action of its own on the default corner.
    page = await desktopWindow(browser, server.url, email, 0, {
      welcome: true,
      answers: { hot_corner_macos_action: 2, hot_corner_claim: null },
    });
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("takes a busy corner over for the app and is then seen", async () => {
    const dialog = page.getByTestId("mac-welcome");
    await dialog.getByText("Capture in one second").waitFor();
    await dialog.getByRole("button", { name: "Next" }).click();
    await dialog.getByText("macOS also uses this corner for its own action.").waitFor();
    if (shots) await page.screenshot({ path: `${shots}/desktop-welcome.png` });
    await dialog.getByRole("button", { name: "Use for Pagewell" }).click();
    await dialog.getByText("The hot corner is on.").waitFor();
    expect((await hostCalls(page, "hot_corner_claim")).map((call) => call.args)).toEqual([
      { corner: "bottom-left" },
    ]);
    await dialog.getByRole("button", { name: "Done" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect(
      page.evaluate(() => [
        localStorage.getItem("pgw:hot-corner"),
        localStorage.getItem("pgw:mac-welcome-seen"),
      ]),
    ).resolves.toEqual(["1", "1"]);
  });
});
