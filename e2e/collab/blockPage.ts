import type { Page } from "playwright-core";
import * as Y from "yjs";
import { editor, newPage } from "../editor/editorSession.js";

/** Anchors on the word "Block" of every `step`th paragraph, made from the server's copy of the page. */
async function wordAnchors(
  page: Page,
  pageId: string,
  count: number,
  step: number,
): Promise<unknown[]> {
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
  for (let i = 0; i < blocks.length && made.length < count; i += step) {
    const paragraph = blocks[i]!.insert as Y.XmlText;
    const at = (index: number, assoc: number) =>
      Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(paragraph, index, assoc));
    // The run's property entry comes first; "Block" is the run's first word.
    made.push({ start: at(1, 0), end: at(6, -1) });
  }
  return made;
}

/**
 * Makes a page of `blocks` paragraphs "Block N of the page." by pasting them, and answers its id
 * with `count` anchors on the word "Block" of every `step`th paragraph, once the server holds them.
 */
export async function pageOfBlocks(
  page: Page,
  blocks: number,
  count: number,
  step: number,
): Promise<{ id: string; anchors: unknown[] }> {
  const id = await newPage(page);
  await editor(page).click();
  await page.evaluate((total) => {
    const html = Array.from({ length: total }, (_, i) => `<p>Block ${i} of the page.</p>`);
    const data = new DataTransfer();
    data.setData("text/html", html.join(""));
    const input = document.querySelector('[data-testid="page-editor"]');
    input?.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
  }, blocks);
  const shown = () => editor(page).evaluate((root) => root.children.length);
  while ((await shown()) < blocks) await page.waitForTimeout(100);
  let anchors: unknown[] = [];
  while (anchors.length < count) {
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await page.waitForTimeout(500);
    anchors = await wordAnchors(page, id, count, step).catch(() => []);
  }
  return { id, anchors };
}

/** Starts a comment thread on each anchor, one after another, through the server's API. */
export async function postThreads(page: Page, pageId: string, anchors: unknown[]): Promise<void> {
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
    { id: pageId, made: anchors },
  );
}
