// Prints the comments panel's opening time in headless Chromium through the real server: a
// 300-block page with 150 comment threads and 150 open suggestions, one on each block. Each run
// presses "Comments" and times it to the panel laid out (its cards in place), to the frame that
// paints it, and to the frame after. Suggestions go straight into the server's database, since the server takes 60
// a minute from one user. Asserts nothing. Runs once under the test runner's bench mode, whose
// own table can be ignored.
import crypto from "node:crypto";
import path from "node:path";
import Database from "better-sqlite3";
import type { Page } from "playwright-core";
import { median, ms } from "../editor/paintTimes.js";
import { signUpVerified } from "../editor/editorSession.js";
import { browserFigures } from "../support/browserBench.js";
import { pageOfBlocks, postThreads } from "./blockPage.js";

const ITEMS = 300;
const RUNS = 15;

function insertSuggestions(dataDir: string, pageId: string, authorId: string, anchors: unknown[]) {
  const db = new Database(path.join(dataDir, "pagewell.sqlite3"));
  try {
    const insert = db.prepare(
      `INSERT INTO suggestions (id, page_id, author_id, kind, anchor, quote, text, created_at)
       VALUES (?, ?, ?, 'replace', ?, 'Block', 'Part', ?)`,
    );
    const now = Date.now();
    anchors.forEach((anchor, i) =>
      insert.run(crypto.randomUUID(), pageId, authorId, JSON.stringify(anchor), now + i),
    );
  } finally {
    db.close();
  }
}

/**
 * Presses "Comments" and answers the ms to the panel laid out, to the end of the frame that
 * paints it, and to the end of the frame after, which holds what the panel set off (the page
 * laid out narrower, its highlights drawn again).
 */
function openPanel(page: Page): Promise<[number, number, number]> {
  return page.evaluate(
    () =>
      new Promise<[number, number, number]>((resolve) => {
        const start = performance.now();
        // A message sent from a frame's callbacks arrives once that frame is drawn.
        const afterFrame = (then: (at: number) => void) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => then(performance.now() - start);
          channel.port2.postMessage(null);
        };
        const check = (inFrame: boolean) => {
          const panel = document.querySelector('[data-testid="comments-panel"]');
          if (!panel?.querySelector('[data-testid="discussion-card"]')) {
            requestAnimationFrame(() => check(true));
            return;
          }
          void panel.getBoundingClientRect();
          const laidOut = performance.now() - start;
          const painted = (at: number) =>
            requestAnimationFrame(() => afterFrame((next) => resolve([laidOut, at, next])));
          if (inFrame) afterFrame(painted);
          else requestAnimationFrame(() => afterFrame(painted));
        };
        document.querySelector<HTMLElement>('[data-testid="comments-button"]')?.click();
        check(false);
      }),
  );
}

browserFigures("comments panel in the browser", async (server, browser) => {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 820 });
  await signUpVerified(page, server.url, server.dataDir);
  const { id, anchors } = await pageOfBlocks(page, ITEMS, ITEMS, 1);
  await postThreads(page, id, anchors.slice(0, ITEMS / 2));
  const me = await page.evaluate(async () => {
    const answer = await fetch("/api/auth/get-session");
    return ((await answer.json()) as { user: { id: string } }).user.id;
  });
  insertSuggestions(server.dataDir, id, me, anchors.slice(ITEMS / 2));
  await page.reload();
  await page.getByTestId("page-editor-ready").waitFor({ timeout: 120_000 });
  const button = page.getByTestId("comments-button");
  await page.waitForFunction(
    (count) =>
      document.querySelector('[data-testid="comments-button"]')?.getAttribute("aria-label") ===
      `Comments, ${count} open`,
    ITEMS,
  );

  const laidOut: number[] = [];
  const painted: number[] = [];
  const settled: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const [layout, paint, next] = await openPanel(page);
    laidOut.push(layout);
    painted.push(paint);
    settled.push(next);
    const cards = await page.getByTestId("comments-panel").getByTestId("discussion-card").count();
    if (cards === 0) throw new Error("the panel shows no cards");
    await page.getByRole("button", { name: "Close comments" }).click();
    await page.getByTestId("comments-panel").waitFor({ state: "detached" });
    await button.waitFor();
  }
  const line = (label: string, values: number[]) =>
    `  ${label}: median ${ms(median(values))}, worst ${ms(Math.max(...values))} over ${values.length}`;
  console.log(
    [
      `comments panel with ${ITEMS} items (${ITEMS / 2} threads, ${ITEMS / 2} suggestions), headless Chromium`,
      line("press to panel laid out", laidOut),
      line("press to panel painted", painted) + " (aim < 50 ms)",
      line("press to the end of the frame after", settled),
    ].join("\n"),
  );
});
