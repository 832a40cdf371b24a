import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { createServer, type ViteDevServer } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { PALETTES, type TokenName } from "../../web/ui/theme/palette.js";
import { colorwayTokens } from "../../web/ui/theme/colorway.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";

const WEB_ROOT = fileURLToPath(new URL("../../web", import.meta.url));
// Catches a hang only: a cold dev server on two busy cores can take minutes for its first page.
const FIRST_LOAD_BOUND_MS = 300_000;

/** Chromium's computed form of an "H S% L%" triplet, optionally with an alpha. */
function rgb(triplet: string, alpha?: number): string {
  const [h, s, l] = triplet.split(" ").map((part) => parseFloat(part)) as [number, number, number];
  const a = (s / 100) * Math.min(l / 100, 1 - l / 100);
  const channel = (n: number) => {
    const k = (n + h / 30) % 12;
    return Math.round(255 * (l / 100 - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  const [r, g, b] = [channel(0), channel(8), channel(4)];
  return alpha === undefined ? `rgb(${r}, ${g}, ${b})` : `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

/** Waits until no transition or animation is running, so computed colours are final. */
async function settled(page: Page): Promise<void> {
  await page.waitForFunction(() =>
    document.getAnimations().every((animation) => animation.playState !== "running"),
  );
}

async function style(page: Page, testId: string, property: string): Promise<string> {
  return page
    .getByTestId(testId)
    .first()
    .evaluate((element, name) => getComputedStyle(element).getPropertyValue(name), property);
}

describe("the component kit in each theme", () => {
  let vite: ViteDevServer;
  let browser: TestBrowser;
  let url: string;

  beforeAll(async () => {
    vite = await createServer({
      configFile: path.join(WEB_ROOT, "vite.config.ts"),
      root: WEB_ROOT,
      logLevel: "error",
      server: { host: "127.0.0.1", port: 0 },
    });
    await vite.listen();
    url = `${vite.resolvedUrls?.local[0] ?? ""}ui/preview/index.html`;
    browser = await launchBrowser();
    // The first load has the dev server transform the kit and generate its styles from every
    // source file, which a busy machine takes far longer for than any later load; it is paid
    // once here, bounded only by this hook's own limit.
    const first = await browser.context.newPage();
    await first.goto(url, { timeout: 0 });
    await first.getByTestId("kit-preview").waitFor({ timeout: 0 });
    await first.close();
  }, FIRST_LOAD_BOUND_MS);
  afterAll(async () => {
    await browser?.close();
    await vite?.close();
  });

  async function openKit(scheme: "light" | "dark", query = ""): Promise<Page> {
    const page = await browser.context.newPage();
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: "reduce" });
    // Every page starts from stored defaults; the query names any colorway it wants.
    await page.addInitScript(() => localStorage.clear());
    await page.goto(url + query);
    await page.getByTestId("kit-preview").waitFor({ timeout: 30_000 });
    await settled(page);
    return page;
  }

  async function expectTokens(page: Page, palette: Record<TokenName, string>, dark: boolean) {
    const t = (name: TokenName, alpha?: number) => rgb(palette[name], alpha);
    const checks: [string, string, string][] = [
      ["kit-preview", "background-color", t("background")],
      ["kit-preview", "color", t("foreground")],
      ["kit-muted", "color", t("muted-foreground")],
      ["kit-button-default", "background-color", t("primary")],
      ["kit-button-default", "color", t("primary-foreground")],
      ["kit-button-secondary", "background-color", t("secondary")],
      ["kit-button-outline", "border-top-color", dark ? t("input") : t("border")],
      ["kit-button-outline", "background-color", dark ? t("input", 0.3) : t("background")],
      [
        "kit-button-destructive",
        "background-color",
        dark ? t("destructive", 0.6) : t("destructive"),
      ],
      ["kit-button-link", "color", t("primary")],
      ["kit-input", "border-top-color", t("input")],
      ["kit-switch", "background-color", t("primary")],
    ];
    for (const [testId, property, expected] of checks) {
      expect(`${testId} ${property}: ${await style(page, testId, property)}`).toBe(
        `${testId} ${property}: ${expected}`,
      );
    }
  }

  async function expectDialogAndToast(
    page: Page,
    palette: Record<TokenName, string>,
    dark: boolean,
  ) {
    await page.getByTestId("kit-open-dialog").click();
    await page.getByTestId("app-dialog").waitFor();
    await settled(page);
    expect(await style(page, "app-dialog", "background-color")).toBe(rgb(palette.background));
    expect(await style(page, "app-dialog", "border-top-color")).toBe(rgb(palette.border));
    expect(await style(page, "dialog-title", "color")).toBe(rgb(palette.foreground));
    expect(await style(page, "dialog-body", "color")).toBe(rgb(palette["muted-foreground"]));
    expect(await style(page, "dialog-confirm", "background-color")).toBe(
      dark ? "rgb(239, 68, 68)" : "rgb(220, 38, 38)",
    );
    // A destructive confirm starts on Cancel, so Enter keeps the page.
    await page.waitForFunction(
      () => document.activeElement?.getAttribute("data-testid") === "dialog-cancel",
    );
    await page.keyboard.press("Enter");
    await page.getByTestId("toast").waitFor();
    await settled(page);
    expect(await page.getByTestId("toast-message").textContent()).toBe("Kept the page.");
    expect(await style(page, "toast", "background-color")).toBe(
      dark ? "rgb(38, 38, 38)" : "rgb(23, 23, 23)",
    );
  }

  it("draws the light theme from the light tokens, and a colorway from its inline tokens", async () => {
    const page = await openKit("light");
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(
      false,
    );
    await expectTokens(page, PALETTES.light, false);
    await expectDialogAndToast(page, PALETTES.light, false);

    const paper = await openKit("light", "?colorway=paper");
    const { tokens } = colorwayTokens("paper", false);
    expect(await style(paper, "kit-preview", "background-color")).toBe(
      rgb(tokens["--background"] as string),
    );
    expect(await style(paper, "kit-muted", "color")).toBe(
      rgb(tokens["--muted-foreground"] as string),
    );
  });

  it("draws the dark theme from the dark tokens and follows the system back to light without a reload", async () => {
    const page = await openKit("dark");
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(
      true,
    );
    await expectTokens(page, PALETTES.dark, true);
    await expectDialogAndToast(page, PALETTES.dark, true);

    await page.emulateMedia({ colorScheme: "light" });
    await page.waitForFunction(() => !document.documentElement.classList.contains("dark"));
    await settled(page);
    expect(await style(page, "kit-preview", "background-color")).toBe(
      rgb(PALETTES.light.background),
    );
  });

  it("shows dialogs below 640 px as a bottom sheet that fades under reduced motion and skips its entrance from the keyboard", async () => {
    const page = await openKit("light");
    // Record element animations as they start; a 100 ms fade may be over before it could be observed.
    await page.evaluate(() => {
      const log: [string | null, string[], number][] = [];
      (window as unknown as { animationLog: typeof log }).animationLog = log;
      const original = Element.prototype.animate;
      Element.prototype.animate = function (this: Element, keyframes, options) {
        const frames = keyframes as Keyframe[];
        const duration = typeof options === "number" ? options : Number(options?.duration);
        log.push([this.getAttribute("data-testid"), Object.keys(frames[0] ?? {}), duration]);
        return original.call(this, keyframes, options);
      };
    });
    const animations = () =>
      page.evaluate(() =>
        (window as unknown as { animationLog: unknown[] }).animationLog.splice(0),
      );

    await page.setViewportSize({ width: 600, height: 800 });
    await page.getByTestId("kit-open-dialog").click();
    const panel = page.getByTestId("app-dialog");
    await panel.waitFor();
    const box = await panel.boundingBox();
    expect(box && [box.x, box.width, Math.round(box.y + box.height)]).toEqual([0, 600, 800]);
    expect(await animations()).toEqual([
      ["app-dialog", ["opacity"], 100],
      ["sheet-dim", ["opacity"], 100],
    ]);
    await page.keyboard.press("Escape");
    await page.getByTestId("app-dialog").waitFor({ state: "detached" });
    await animations();

    await page.getByTestId("kit-open-dialog").focus();
    await page.keyboard.press("Enter");
    await page.getByTestId("app-dialog").waitFor();
    expect(await animations()).toEqual([]);
  });
});
