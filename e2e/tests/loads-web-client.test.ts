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

  it("offers the host page's and the manifest's icons, each at the size it names", async () => {
    const bytesOf = async (href: string) => {
      const answer = await fetch(new URL(href, server.url));
      expect(answer.status, href).toBe(200);
      return Buffer.from(await answer.arrayBuffer());
    };
    // A PNG's width and height stand in its header chunk.
    const pngSize = (png: Buffer) => `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
    const html = await (await fetch(`${server.url}/`)).text();
    const links = [...html.matchAll(/<link rel="([^"]+)" href="([^"]+)"/g)].map(([, rel, href]) => [
      rel,
      href,
    ]);
    expect(links).toEqual([
      ["icon", "/favicon.ico"],
      ["icon", "/favicon.svg"],
      ["apple-touch-icon", "/apple-touch-icon.png"],
      ["manifest", "/manifest.webmanifest"],
    ]);
    expect(pngSize(await bytesOf("/apple-touch-icon.png"))).toBe("180x180");
    const ico = await bytesOf("/favicon.ico");
    const entries = Array.from({ length: ico.readUInt16LE(4) }, (_, i) =>
      ico.readUInt8(6 + 16 * i),
    );
    expect(entries).toEqual([16, 32, 48]);
    expect((await bytesOf("/favicon.svg")).toString()).toContain('viewBox="0 0 1000 1000"');

    const manifest = JSON.parse((await bytesOf("/manifest.webmanifest")).toString()) as {
      icons: { src: string; sizes: string; purpose: string }[];
      shortcuts: { url: string; icons: { src: string }[] }[];
    };
    const icons = await Promise.all(
      manifest.icons.map(async (icon) => [
        icon.src,
        icon.purpose,
        icon.sizes,
        pngSize(await bytesOf(icon.src)),
      ]),
    );
    expect(icons).toEqual([
      ["/icon-192.png", "any", "192x192", "192x192"],
      ["/icon-512.png", "any", "512x512", "512x512"],
      ["/icon-maskable-512.png", "maskable", "512x512", "512x512"],
    ]);
    expect(manifest.shortcuts.map((s) => [s.url, s.icons[0]?.src])).toEqual([
      ["/new", "/icon-192.png"],
    ]);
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
