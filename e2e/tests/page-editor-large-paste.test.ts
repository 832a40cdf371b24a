import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import {
  blocksOf,
  editor,
  eventually,
  newPage,
  twoDeviceEditorSuite,
} from "../editor/editorSession.js";
import { markdownSample, SAMPLE_END } from "../editor/markdownSample.js";

/** Pastes Markdown and watches the window until its last line shows. */
async function pasteAndWatch(
  page: Page,
  markdown: string,
): Promise<{ framesWhileLanding: number; progressShown: boolean }> {
  await editor(page).click();
  return editor(page).evaluate(
    (root, [text, end]) =>
      new Promise<{ framesWhileLanding: number; progressShown: boolean }>((resolve) => {
        const seen = { framesWhileLanding: 0, progressShown: false };
        // All of the paste is in once its last line shows and the progress note has come and gone.
        const frame = () => {
          const progress = document.querySelector('[data-testid="paste-progress"]') !== null;
          if (progress) seen.progressShown = true;
          const closed = root.lastElementChild?.textContent?.includes(end) ?? false;
          if (closed && seen.progressShown && !progress) resolve(seen);
          else {
            seen.framesWhileLanding += 1;
            requestAnimationFrame(frame);
          }
        };
        const data = new DataTransfer();
        data.setData("text/plain", text);
        root.dispatchEvent(
          new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
        );
        requestAnimationFrame(frame);
      }),
    [markdown, SAMPLE_END] as const,
  );
}

describe("a large Markdown paste", () => {
  const suite = twoDeviceEditorSuite();
  let a: Page;
  let b: Page;
  beforeAll(() => {
    ({ a, b } = suite);
  });

  it("lands with the window drawing frames and progress shown, and reaches another device whole", async () => {
    const id = await newPage(a);
    const seen = await pasteAndWatch(a, markdownSample(500_000));
    expect(seen.progressShown).toBe(true);
    expect(seen.framesWhileLanding).toBeGreaterThan(1);
    const pasted = await blocksOf(a);
    expect(pasted.length).toBeGreaterThan(5000);
    expect(pasted.at(-1)).toBe(`p:${SAMPLE_END}`);

    await b.goto(`${suite.server.url}/p/${id}`);
    await b.getByTestId("page-editor-ready").waitFor();
    await eventually(b, async () => (await blocksOf(b)).length === pasted.length, 120_000);
    expect(await blocksOf(b)).toEqual(pasted);
  }, 240_000);
});
