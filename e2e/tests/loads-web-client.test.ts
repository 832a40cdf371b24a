import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

const PAGE = "5b0f1f6e-1e7a-4d0e-9a51-0d6b1d1b2c3d";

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

  it("sends a signed-out visitor to sign-in, keeping a page and its comment as the way back", async () => {
    const page = await browser.context.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));

    await page.goto(`${server.url}/p/${PAGE}?comment=thread-1`);
    await page.getByTestId("sign-in-screen").waitFor({ timeout: 10_000 });
    const landed = new URL(page.url());
    expect(landed.pathname).toBe("/sign-in");
    expect(landed.searchParams.get("next")).toBe(`/p/${PAGE}?comment=thread-1`);
    expect(await page.title()).toBe("Sign in · Pagewell");
    expect(await page.evaluate(() => document.documentElement.classList.contains("pw-app"))).toBe(
      true,
    );
    const marks = await page.evaluate(() => window.__pgwPerf?.marks.map((m) => m.name));
    expect(marks).toContain("js-start");

    await page.goto(`${server.url}/trash`);
    await page.getByTestId("sign-in-screen").waitFor();
    expect(new URL(page.url()).search).toBe("");
    expect(errors).toEqual([]);
  });

  it("drops a hostile or oversized return path", async () => {
    const page = await browser.context.newPage();
    for (const next of ["//evil.example", "/p/..//evil.example", "/p/" + "a".repeat(600)]) {
      await page.goto(`${server.url}/sign-up?next=${encodeURIComponent(next)}`);
      await page.getByTestId("sign-up-screen").waitFor();
      const signIn = page.getByRole("link", { name: "Sign in", exact: true });
      expect(await signIn.getAttribute("href")).toBe("/sign-in");
    }
  });

  it("serves the account screens as pages of their own and shows the not-found screen elsewhere", async () => {
    const page = await browser.context.newPage();
    const direct = await fetch(`${server.url}/reset-password.html`);
    expect(await direct.text()).toContain("<title>Choose a new password · Pagewell</title>");
    await page.goto(`${server.url}/nowhere/at/all`);
    await page.getByText("This screen doesn't exist.").waitFor();
    await page.getByRole("link", { name: "Go to home screen!" }).click();
    await page.getByTestId("sign-in-screen").waitFor();
  });
});

declare global {
  interface Window {
    __pgwPerf?: { marks: { name: string; t: number }[] };
  }
}
