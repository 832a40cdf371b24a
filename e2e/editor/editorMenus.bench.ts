// Prints how fast the editor's menus and block drags respond in headless Chromium through the
// real server: "/" to a painted slash menu, the block menu to its first paint, one drag frame
// (hit test and drop line) and a drop with the slide on a 2,000-block page. Asserts nothing.
import { bench } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";
import { newPage, signUpVerified } from "./editorSession.js";

const BLOCKS = 2000;
const RUNS = 15;

const median = (values: number[]) => {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
};

/** Milliseconds from a key press to the next frame after the element appears. */
async function keyToPaint(page: Page, key: string, selector: string): Promise<number> {
  return page.evaluate(
    ([pressed, wanted]) =>
      new Promise<number>((resolve) => {
        const started = performance.now();
        const watch = new MutationObserver(() => {
          if (!document.querySelector(wanted!)) return;
          watch.disconnect();
          requestAnimationFrame(() => resolve(performance.now() - started));
        });
        watch.observe(document.body, { childList: true, subtree: true });
        const input = document.querySelector('[data-testid="page-editor"]') as HTMLElement;
        input.dispatchEvent(new KeyboardEvent("keydown", { key: pressed, bubbles: true }));
        document.execCommand("insertText", false, pressed);
      }),
    [key, selector],
  );
}

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await signUpVerified(page, server.url, server.dataDir);
    await newPage(page);
    const input = page.getByTestId("page-editor");
    await input.click();

    const slash: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      slash.push(await keyToPaint(page, "/", '[data-testid="slash-menu"]'));
      await page.keyboard.press("Escape");
      await page.keyboard.press("Backspace");
      await page.getByTestId("slash-menu").waitFor({ state: "detached" });
    }

    await page.evaluate((count) => {
      const html = Array.from({ length: count }, (_, i) => `<p>Block ${i} of the page.</p>`);
      const data = new DataTransfer();
      data.setData("text/html", html.join(""));
      document
        .querySelector('[data-testid="page-editor"]')
        ?.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    }, BLOCKS);
    const count = () => input.evaluate((root) => root.children.length);
    while ((await count()) < BLOCKS) await page.waitForTimeout(100);
    await page.keyboard.press("Control+Home");

    const menu: number[] = [];
    const frames: number[] = [];
    const drops: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      const block = await input.locator("p").nth(3).boundingBox();
      if (!block) throw new Error("no block");
      await page.mouse.move(block.x + 20, block.y + 5);
      const grip = page.getByTestId("block-grip");
      await grip.waitFor();
      const at = await grip.boundingBox();
      if (!at) throw new Error("no grip");
      const gx = at.x + at.width / 2;
      const gy = at.y + at.height / 2;

      await page.evaluate(() => {
        (window as unknown as { __menuStart: number }).__menuStart = performance.now();
      });
      await grip.click();
      await page.getByTestId("block-menu").waitFor();
      menu.push(
        await page.evaluate(
          () =>
            new Promise<number>((resolve) =>
              requestAnimationFrame(() =>
                resolve(
                  performance.now() - (window as unknown as { __menuStart: number }).__menuStart,
                ),
              ),
            ),
        ),
      );
      await page.keyboard.press("Escape");
      await page.getByTestId("block-menu").waitFor({ state: "detached" });

      await page.mouse.move(block.x + 20, block.y + 5);
      await grip.waitFor();
      await page.mouse.move(gx, gy);
      await page.mouse.down();
      await page.mouse.move(gx, gy + 40, { steps: 4 });
      await page.getByTestId("drop-indicator").waitFor();
      const frame = await page.evaluate(
        ([x, y]) => {
          const target = document.querySelector('[data-testid="block-grip"]') as HTMLElement;
          const started = performance.now();
          target.dispatchEvent(
            new PointerEvent("pointermove", {
              pointerId: 1,
              clientX: x,
              clientY: y,
              bubbles: true,
            }),
          );
          return performance.now() - started;
        },
        [gx, gy + 120],
      );
      frames.push(frame);
      const drop = await page.evaluate(
        ([x, y]) =>
          new Promise<number>((resolve) => {
            const target = document.querySelector('[data-testid="block-grip"]') as HTMLElement;
            const started = performance.now();
            target.dispatchEvent(
              new PointerEvent("pointerup", {
                pointerId: 1,
                clientX: x,
                clientY: y,
                bubbles: true,
              }),
            );
            requestAnimationFrame(() => resolve(performance.now() - started));
          }),
        [gx, gy + 120],
      );
      drops.push(drop);
      await page.mouse.up();
    }

    console.log(
      [
        "editor menus, headless Chromium",
        `  "/" to painted slash menu: median ${median(slash).toFixed(1)} ms over ${RUNS} (aim < 16 ms)`,
        `  block menu release to first paint: median ${median(menu).toFixed(1)} ms over ${RUNS} ` +
          "(from the release that opens it; aim < 16 ms)",
        `  drag frame on ${BLOCKS} blocks (hit test and line): median ${median(frames).toFixed(2)} ms ` +
          `over ${RUNS} (aim < 4 ms)`,
        `  drop with the slide on ${BLOCKS} blocks: median ${median(drops).toFixed(1)} ms over ${RUNS} ` +
          "(aim < 50 ms)",
      ].join("\n"),
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench("editor menu figures", measure, {
  iterations: 1,
  warmupIterations: 0,
  time: 0,
  warmupTime: 0,
});
