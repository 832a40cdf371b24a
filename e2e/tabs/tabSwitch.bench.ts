// Prints how long a switch between two open tabs takes to paint the other page, in headless
// Chromium through the real server: from the key press to the frame after the page's title and
// editor show. Asserts nothing. Runs once under the test runner's bench mode, whose own table can
// be ignored.
import { bench } from "vitest";
import { newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";

const SWITCHES = 20;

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
    const first = await newPage(page);
    await page.getByTestId("page-title-input").fill("First");
    await newPage(page);
    await page.getByTestId("page-title-input").fill("Second");
    await page.getByTestId(`sidebar-open-${first}`).click({ modifiers: ["Control"] });
    await page.getByTestId("page-editor-ready").waitFor();

    const times: number[] = [];
    for (let run = 0; run < SWITCHES; run++) {
      const digit = run % 2 === 0 ? 1 : 2;
      const title = run % 2 === 0 ? "Second" : "First";
      times.push(
        await page.evaluate(
          ({ digit, title }) =>
            new Promise<number>((resolve) => {
              const start = performance.now();
              document.dispatchEvent(
                new KeyboardEvent("keydown", {
                  key: String(digit),
                  code: `Digit${digit}`,
                  altKey: true,
                  bubbles: true,
                  cancelable: true,
                }),
              );
              const shown = () => {
                const field = document.querySelector<HTMLTextAreaElement>(
                  '[data-testid="page-title-input"]',
                );
                return (
                  field?.value === title &&
                  document.querySelector('[data-testid="page-editor-ready"]') !== null
                );
              };
              // The frame after the one that shows the page has been painted.
              const check = () =>
                shown()
                  ? requestAnimationFrame(() => resolve(performance.now() - start))
                  : requestAnimationFrame(check);
              check();
            }),
          { digit, title },
        ),
      );
    }
    console.log(
      [
        "tab switch, headless Chromium",
        `  key to painted page: median ${median(times).toFixed(1)} ms, worst ` +
          `${Math.max(...times).toFixed(1)} ms over ${SWITCHES} switches (aim < 50 ms)`,
      ].join("\n"),
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench("tab switch figures", measure, {
  iterations: 1,
  warmupIterations: 0,
  time: 0,
  warmupTime: 0,
});
