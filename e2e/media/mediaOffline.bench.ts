// Prints how long a page of 100 pictures takes to paint offline from the device's media cache,
// in headless Chromium through the real server: the pictures are uploaded, the app is reloaded
// (so no picked file's preview is left in memory), the browser goes offline on another page,
// and the timing runs from opening the picture page in the sidebar to every picture decoded and
// a frame drawn. Target: under 500 ms. Asserts nothing. Runs once under the test runner's bench
// mode, whose own table can be ignored.
import type { Page } from "playwright-core";
import { bench } from "vitest";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";
import { editor, newPage, signUpVerified } from "../editor/editorSession.js";
import { gradientPng } from "./mediaFixtures.js";

const PICTURES = 100;
const RUNS = 5;

const pictures = Array.from({ length: PICTURES }, (_, i) => ({
  name: `p${i}.png`,
  mimeType: "image/png",
  buffer: gradientPng(160, 90, [i * 2, 80, 200 - i], [240 - i, 140, i * 2]),
}));

async function addPictures(page: Page): Promise<void> {
  await editor(page).click();
  const chooser = page.waitForEvent("filechooser");
  await page.keyboard.type("/image");
  await page.getByTestId("slash-item-image").click();
  await (await chooser).setFiles(pictures);
  const ready = page.locator('[data-testid="media-image"][data-state="ready"]');
  await page.waitForFunction(
    (count) =>
      document.querySelectorAll('[data-testid="media-image"][data-state="ready"]').length === count,
    PICTURES,
    { timeout: 300_000 },
  );
  await ready.first().waitFor();
}

/**
 * Opens the picture page from the sidebar and gives the times to its blocks on screen and to
 * every picture painted, in ms.
 */
function paintTime(page: Page, pageId: string): Promise<[number, number]> {
  return page.evaluate(
    ({ id, count }) =>
      new Promise<[number, number]>((resolve) => {
        const start = performance.now();
        let blocks = 0;
        (document.querySelector(`[data-testid="sidebar-open-${id}"]`) as HTMLElement).click();
        const check = () => {
          if (!blocks && document.querySelectorAll('[data-testid="media-image"]').length === count)
            blocks = performance.now() - start;
          const images = Array.from(
            document.querySelectorAll<HTMLImageElement>('[data-testid="media-image"] img'),
          );
          const painted =
            images.length === count && images.every((img) => img.complete && img.naturalWidth > 0);
          if (painted) requestAnimationFrame(() => resolve([blocks, performance.now() - start]));
          else requestAnimationFrame(check);
        };
        check();
      }),
    { id: pageId, count: PICTURES },
  );
}

bench(
  "100 cached pictures painted offline",
  async () => {
    const server = await startServer();
    const browser = await launchBrowser();
    try {
      const page = await browser.context.newPage();
      await signUpVerified(page, server.url, server.dataDir);
      const picturePage = await newPage(page);
      await addPictures(page);
      const times: number[] = [];
      const blockTimes: number[] = [];
      for (let run = 0; run < RUNS; run += 1) {
        await page.reload();
        await page.getByTestId("sidebar").waitFor();
        await newPage(page);
        await browser.context.setOffline(true);
        const [blocks, painted] = await paintTime(page, picturePage);
        blockTimes.push(blocks);
        times.push(painted);
        await browser.context.setOffline(false);
      }
      const median = (list: number[]) => [...list].sort((a, b) => a - b)[Math.floor(RUNS / 2)];
      console.log(
        `${PICTURES} cached pictures painted offline: median ${median(times)?.toFixed(0)} ms, ` +
          `max ${Math.max(...times).toFixed(0)} ms over ${RUNS} opens (target under 500 ms); ` +
          `the page's blocks were on screen after ${median(blockTimes)?.toFixed(0)} ms of it`,
      );
    } finally {
      await browser.close();
      await server.stop();
    }
  },
  { iterations: 1, time: 0, warmupIterations: 0 },
);
