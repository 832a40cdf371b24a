// Prints how long a 2,000-block page takes from opening to the editor's first paint, and the
// keystroke-to-paint latency at its end, in headless Chromium through the real server.
// Asserts nothing. Runs once under the test runner's bench mode, whose own table can be ignored.
import { bench } from "vitest";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";
import { newPage, signUpVerified } from "./editorSession.js";

const BLOCKS = 2000;
const OPENS = 5;
const KEYSTROKES = 60;

const median = (values: number[]) => {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
};

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const page = await browser.context.newPage();
    await signUpVerified(page, server.url, server.dataDir);
    const id = await newPage(page);
    await page.getByTestId("page-editor").click();
    await page.evaluate((count) => {
      const html = Array.from(
        { length: count },
        (_, i) => `<p>Block ${i} of the benchmark page.</p>`,
      );
      const data = new DataTransfer();
      data.setData("text/html", html.join(""));
      const input = document.querySelector('[data-testid="page-editor"]');
      input?.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    }, BLOCKS);
    const count = () => page.getByTestId("page-editor").evaluate((root) => root.children.length);
    while ((await count()) < BLOCKS) await page.waitForTimeout(100);
    // Leave time for the outbox and the local store to take the page.
    await page.waitForTimeout(2000);

    const opens: number[] = [];
    // Where an open's time goes: up to the editor's readiness, then filling it and drawing.
    const toReady: number[] = [];
    for (let run = 0; run < OPENS; run++) {
      await page.goto(`${server.url}/p/${id}`);
      await page.waitForFunction(() => {
        const marks = (window as unknown as { __pgwPerf?: { marks: { name: string }[] } })
          .__pgwPerf;
        return marks?.marks.some((mark) => mark.name === "editor-content") ?? false;
      });
      const marks = await page.evaluate(
        () =>
          (window as unknown as { __pgwPerf: { marks: { name: string; t: number }[] } }).__pgwPerf
            .marks,
      );
      const at = (name: string) => marks.find((mark) => mark.name === name)?.t ?? NaN;
      opens.push(at("editor-content") - at("page-open"));
      toReady.push(at("editor-ready") - at("page-open"));
    }
    const blocks = await count();

    await page.getByTestId("page-editor").click();
    await page.keyboard.press("Control+End");
    await page.evaluate(() => {
      const input = document.querySelector('[data-testid="page-editor"]') as HTMLElement;
      const found: number[] = [];
      let started = 0;
      input.addEventListener("keydown", () => (started = performance.now()), true);
      input.addEventListener("input", () => {
        const from = started;
        requestAnimationFrame(() => found.push(performance.now() - from));
      });
      (window as unknown as { __latencies: number[] }).__latencies = found;
    });
    for (let i = 0; i < KEYSTROKES; i++) {
      await page.keyboard.type("x");
      await page.waitForTimeout(20);
    }
    await page.waitForTimeout(200);
    const latencies = await page.evaluate(
      () => (window as unknown as { __latencies: number[] }).__latencies,
    );

    const figures = [
      `page editor, ${blocks} blocks, headless Chromium`,
      `  open to first paint: median ${median(opens).toFixed(1)} ms over ${OPENS} opens ` +
        `(${opens.map((ms) => ms.toFixed(0)).join(", ")}; aim < 150 ms)`,
      `    of which to the editor's readiness: median ${median(toReady).toFixed(1)} ms; ` +
        `the rest is the page's state reaching the editor and its first frame`,
      `  keystroke to paint at the end: median ${median(latencies).toFixed(1)} ms, ` +
        `worst ${Math.max(...latencies).toFixed(1)} ms over ${latencies.length} keys (aim < 16 ms)`,
    ];
    console.log(figures.join("\n"));
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench("page editor figures", measure, {
  iterations: 1,
  warmupIterations: 0,
  time: 0,
  warmupTime: 0,
});
