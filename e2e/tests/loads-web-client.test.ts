import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

describe("the web client in a browser", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  beforeAll(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("loads from the server and renders its root screen, also on a deep link", async () => {
    const page = await browser.context.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));

    for (const route of ["/", "/p/5b0f1f6e-1e7a-4d0e-9a51-0d6b1d1b2c3d"]) {
      await page.goto(server.url + route);
      await page.getByTestId("app-root").waitFor({ timeout: 10_000 });
      expect(await page.title()).toBe("Pagewell");
      expect(await page.evaluate(() => document.documentElement.classList.contains("pw-app"))).toBe(
        true,
      );
    }
    expect(errors).toEqual([]);
  });
});
