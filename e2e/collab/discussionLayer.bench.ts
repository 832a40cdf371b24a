// Prints the discussion layer's redraw cost in headless Chromium through the real server: a
// 2,000-block page with 200 anchored comment threads, redrawn on window resizes; each figure is
// the time from the start of the frame to the end of its animation-frame callbacks, the layer's
// redraw among them. Asserts nothing. Runs once under the test runner's bench mode, whose own
// table can be ignored.
import { bench } from "vitest";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";
import { signUpVerified } from "../editor/editorSession.js";
import { pageOfBlocks, postThreads } from "./blockPage.js";

const BLOCKS = 2000;
const THREADS = 200;
const FRAMES = 40;

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 820 });
    await signUpVerified(page, server.url, server.dataDir);
    const { id, anchors: made } = await pageOfBlocks(page, BLOCKS, THREADS, BLOCKS / THREADS);
    await postThreads(page, id, made);
    await page.reload();
    await page.getByTestId("page-editor-ready").waitFor({ timeout: 120_000 });
    // Every thread is placed, though only those near the view are drawn.
    await page.waitForFunction(
      (count) => {
        const layout = document.querySelector<HTMLElement>(".pgw-discussion-layer")?.dataset.layout;
        return layout !== undefined && Object.keys(JSON.parse(layout).tops).length >= count;
      },
      THREADS,
      { timeout: 120_000 },
    );
    const frames = await page.evaluate(async (runs) => {
      const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
      const found: number[] = [];
      for (let run = 0; run < runs; run++) {
        await nextFrame();
        window.dispatchEvent(new Event("resize"));
        const start = await nextFrame();
        found.push(performance.now() - start);
      }
      return found;
    }, FRAMES);
    const sorted = [...frames].sort((a, b) => a - b);
    const at = (q: number) => sorted[Math.floor(q * (sorted.length - 1))]!.toFixed(1);
    console.log(
      `discussion layer, ${THREADS} threads on a ${BLOCKS}-block page: redraw frame median ` +
        `${at(0.5)} ms, p90 ${at(0.9)} ms, max ${at(1)} ms over ${FRAMES} frames (aim < 8 ms)`,
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench("discussion layer redraw", measure, {
  iterations: 1,
  warmupIterations: 0,
  time: 0,
  warmupTime: 0,
});
