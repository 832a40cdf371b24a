// Prints how long the web client takes from a host drop event to telling the host the drop is
// saved (`capture_drop_done`), for a text and for a 10 MB image, in headless Chromium as window
// "main" with a stand-in host, signed in to the real server; and the page's heap after the image
// drops against before them. Asserts nothing. Runs once under the test runner's bench mode, whose
// own table can be ignored.
import { bench } from "vitest";
import type { Page } from "playwright-core";
import { desktopWindow } from "./desktopWindow.js";
import { signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";

const RUNS = 10;
const IMAGE_BYTES = 10 * 1024 * 1024;

const median = (values: number[]) => {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
};

// Emits one drop and answers the milliseconds until the page reports it done.
function timeDrop(page: Page, payload: Record<string, unknown>): Promise<number> {
  return page.evaluate(
    (drop) =>
      new Promise<number>((resolve, reject) => {
        const bridge = (
          window as unknown as {
            __PAGEWELL_BRIDGE__: { invoke: (name: string, args?: unknown) => Promise<unknown> };
          }
        ).__PAGEWELL_BRIDGE__;
        const invoke = bridge.invoke;
        const start = performance.now();
        bridge.invoke = async (name, args) => {
          const answer = await invoke.call(bridge, name, args);
          const done = (args ?? {}) as { id?: string; outcome?: string };
          if (name === "capture_drop_done" && done.id === drop.id) {
            bridge.invoke = invoke;
            if (done.outcome === "saved") resolve(performance.now() - start);
            else reject(new Error(`drop ${drop.id}: ${done.outcome}`));
          }
          return answer;
        };
        (
          window as unknown as { __PAGEWELL_MOCK__: { emit(e: string, p: unknown): void } }
        ).__PAGEWELL_MOCK__.emit("desktop://capture-drop", drop);
      }),
    payload,
  );
}

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const setup = await browser.context.newPage();
    const email = await signUpVerified(setup, server.url, server.dataDir);
    await setup.close();
    await browser.context.clearCookies();
    const page = await desktopWindow(browser, server.url, email, IMAGE_BYTES);
    const cdp = await browser.context.newCDPSession(page);
    const heap = async () => {
      await cdp.send("HeapProfiler.collectGarbage");
      return (await cdp.send("Runtime.getHeapUsage")).usedSize / 1e6;
    };

    const texts: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      texts.push(await timeDrop(page, { id: `t${run}`, files: [], text: `Dropped words ${run}` }));
    }
    const before = await heap();
    const images: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      images.push(
        await timeDrop(page, {
          id: `i${run}`,
          files: [{ path: `/drops/i${run}/photo.png`, name: "photo.png", size: IMAGE_BYTES }],
          text: null,
        }),
      );
    }
    const after = await heap();
    const imageMs = median(images);
    console.log(
      [
        "drop capture, headless Chromium as window main, stand-in host, real server",
        `  text: event to capture_drop_done median ${median(texts).toFixed(1)} ms, worst ` +
          `${Math.max(...texts).toFixed(1)} ms over ${RUNS} drops (aim < 100 ms)`,
        `  10 MB image: event to capture_drop_done median ${imageMs.toFixed(1)} ms, ` +
          `${(IMAGE_BYTES / 1e6 / (imageMs / 1000)).toFixed(0)} MB/s (aim >= 200 MB/s)`,
        `  heap after ${RUNS} image drops and a collection: ${after.toFixed(1)} MB, ` +
          `${(after - before).toFixed(1)} MB above before them`,
      ].join("\n"),
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench("drop capture", measure, { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 });
