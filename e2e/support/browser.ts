import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium, type BrowserContext, type Page } from "playwright-core";

/** Debian's Chromium; tests never download a browser of their own. */
export const CHROMIUM_PATH = process.env.PAGEWELL_CHROMIUM || "/usr/bin/chromium";

// The machine's closed network refuses Chromium's background connections; these keep it quiet.
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

export interface TestBrowser {
  context: BrowserContext;
  close(): Promise<void>;
}

/** A headless Chromium with a fresh profile, so no test sees another's storage; `extraArgs` add flags. */
export async function launchBrowser(extraArgs: readonly string[] = []): Promise<TestBrowser> {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: [...CHROMIUM_ARGS, ...extraArgs],
  });
  // A page or browser lost mid-test otherwise reads only as "closed" in whatever step came next.
  let closing = false;
  const sayCrashes = (page: Page) =>
    page.on("crash", () => console.error(`Chromium's page crashed at ${page.url()}`));
  context.pages().forEach(sayCrashes);
  context.on("page", sayCrashes);
  context.on("close", () => {
    if (!closing) console.error("Chromium closed on its own (it crashed or was killed)");
  });
  return {
    context,
    async close() {
      closing = true;
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}
