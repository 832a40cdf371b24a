// Prints the discussion layer's redraw cost in headless Chromium through the real server: a
// 2,000-block page with 200 anchored comment threads, redrawn on window resizes; each figure is
// the time from the start of the frame to the end of its animation-frame callbacks, the layer's
// redraw among them. Asserts nothing. Runs once under the test runner's bench mode, whose own
// table can be ignored.
import type { Page } from "playwright-core";
import { bench } from "vitest";
import * as Y from "yjs";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";
import { editor, newPage, signUpVerified } from "../editor/editorSession.js";

const BLOCKS = 2000;
const THREADS = 200;
const FRAMES = 40;

/** Anchors on the word "Block" of every tenth paragraph, made from the server's copy of the page. */
async function anchors(page: Page, pageId: string): Promise<unknown[]> {
  const state = await page.evaluate(async (id) => {
    const answer = await fetch(`/api/sync/${id}`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ update: "AAA=", stateVector: "AA==" }),
    });
    return (await answer.json()).update as string;
  }, pageId);
  const doc = new Y.Doc();
  Y.applyUpdate(doc, Buffer.from(state, "base64"));
  const blocks = doc.get("root", Y.XmlText).toDelta() as { insert: unknown }[];
  const made: unknown[] = [];
  for (let i = 0; i < blocks.length && made.length < THREADS; i += BLOCKS / THREADS) {
    const paragraph = blocks[i]!.insert as Y.XmlText;
    const at = (index: number, assoc: number) =>
      Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(paragraph, index, assoc));
    // The run's property entry comes first; "Block" is the run's first word.
    made.push({ start: at(1, 0), end: at(6, -1) });
  }
  return made;
}

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 820 });
    await signUpVerified(page, server.url, server.dataDir);
    const id = await newPage(page);
    await editor(page).click();
    await page.evaluate((count) => {
      const html = Array.from({ length: count }, (_, i) => `<p>Block ${i} of the page.</p>`);
      const data = new DataTransfer();
      data.setData("text/html", html.join(""));
      const input = document.querySelector('[data-testid="page-editor"]');
      input?.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    }, BLOCKS);
    const count = () => editor(page).evaluate((root) => root.children.length);
    while ((await count()) < BLOCKS) await page.waitForTimeout(100);
    let made: unknown[] = [];
    while (made.length < THREADS) {
      await page.evaluate(() => window.dispatchEvent(new Event("focus")));
      await page.waitForTimeout(500);
      made = await anchors(page, id).catch(() => []);
    }
    await page.evaluate(
      async ({ id, made }) => {
        for (const anchor of made) {
          await fetch(`/api/pages/${id}/threads`, {
            method: "POST",
            headers: { "content-type": "application/json" },
            body: JSON.stringify({ anchor, quote: "Block", body: "A comment" }),
          });
        }
      },
      { id, made },
    );
    await page.reload();
    await page.getByTestId("page-editor-ready").waitFor({ timeout: 120_000 });
    const highlights = page.locator(".pgw-discussion-layer .pgw-hl-comment");
    while ((await highlights.count()) < THREADS) await page.waitForTimeout(200);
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
