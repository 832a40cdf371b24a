// Prints how long the settings window takes from its key to the first painted frame of its
// content, in headless Chromium through the real server; the first opening loads the window's
// code. Asserts nothing. Runs once under the test runner's bench mode, whose own table can be
// ignored.
import { bench } from "vitest";
import { signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";

const OPENINGS = 10;

const median = (values: number[]) => {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
};

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await signUpVerified(page, server.url, server.dataDir);
    await page.getByTestId("app-shell").waitFor();

    const times: number[] = [];
    for (let run = 0; run < OPENINGS; run++) {
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      times.push(
        await page.evaluate(
          () =>
            new Promise<number>((resolve) => {
              const start = performance.now();
              document.dispatchEvent(
                new KeyboardEvent("keydown", {
                  key: ",",
                  code: "Comma",
                  ctrlKey: true,
                  bubbles: true,
                  cancelable: true,
                }),
              );
              const shown = () =>
                document.querySelector(
                  '[data-testid="settings-modal"] [data-testid^="settings-row-"]',
                ) !== null;
              // The frame after the one that shows the window's first section has been painted.
              const check = () =>
                shown()
                  ? requestAnimationFrame(() => resolve(performance.now() - start))
                  : requestAnimationFrame(check);
              check();
            }),
        ),
      );
      await page.keyboard.press("Escape");
      await page.getByTestId("settings-modal").waitFor({ state: "detached" });
    }
    console.log(
      [
        "settings window, headless Chromium",
        `  first opening (window code loaded): ${times[0]!.toFixed(1)} ms (aim < 100 ms)`,
        `  later openings: median ${median(times.slice(1)).toFixed(1)} ms, worst ` +
          `${Math.max(...times.slice(1)).toFixed(1)} ms over ${OPENINGS - 1}`,
      ].join("\n"),
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench("settings window to first paint", measure, {
  iterations: 1,
  warmupIterations: 0,
  time: 0,
  warmupTime: 0,
});
