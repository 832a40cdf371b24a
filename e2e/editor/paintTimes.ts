// Paint timings shared by the browser benchmarks: opening a page to the editor's first paint and
// keystroke-to-paint wherever the caret is.
import type { Page } from "playwright-core";

export const median = (values: number[]) => {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
};

export const ms = (value: number) => `${value.toFixed(0)} ms`;

interface PerfWindow {
  __pgwPerf?: { marks: { name: string; t: number }[] };
}

/**
 * Opens the page afresh and gives [open to first paint, open to editor ready, navigation start
 * to first paint] in ms; the last also counts what the app does before it opens the page.
 */
export async function openToFirstPaint(page: Page, url: string): Promise<[number, number, number]> {
  await page.goto(url);
  await page.waitForFunction(
    () =>
      (window as PerfWindow).__pgwPerf?.marks.some((mark) => mark.name === "editor-content") ??
      false,
    undefined,
    { timeout: 120_000 },
  );
  const marks = await page.evaluate(() => (window as PerfWindow).__pgwPerf?.marks ?? []);
  const at = (name: string) => marks.find((mark) => mark.name === name)?.t ?? NaN;
  return [
    at("editor-content") - at("page-open"),
    at("editor-ready") - at("page-open"),
    at("editor-content"),
  ];
}

/** Keystroke-to-paint latencies of typing `count` letters where the caret already is. */
export async function keystrokeLatencies(page: Page, count: number): Promise<number[]> {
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
  for (let i = 0; i < count; i++) {
    await page.keyboard.type("x");
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(200);
  return page.evaluate(() => (window as unknown as { __latencies: number[] }).__latencies);
}

/**
 * Click-to-paint latencies of `count` clicks on the page's paragraphs in view, in turn: from the
 * pointer going down to the frame after the click.
 */
export async function clickLatencies(page: Page, count: number): Promise<number[]> {
  const spots = await page.evaluate(() => {
    const found: number[] = [];
    let started = 0;
    window.addEventListener("pointerdown", () => (started = performance.now()), true);
    window.addEventListener("click", () => {
      const from = started;
      requestAnimationFrame(() => found.push(performance.now() - from));
    });
    (window as unknown as { __clicks: number[] }).__clicks = found;
    const paragraphs = document.querySelectorAll('[data-testid="page-editor"] > p');
    return Array.from(paragraphs, (paragraph) => paragraph.getBoundingClientRect())
      .filter((box) => box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0)
      .map((box) => ({ x: box.left + 4, y: box.top + box.height / 2 }));
  });
  if (spots.length === 0) throw new Error("no paragraph in view to click");
  for (let i = 0; i < count; i++) {
    const spot = spots[i % spots.length]!;
    await page.mouse.click(spot.x, spot.y);
    await page.waitForFunction(
      (done) => (window as unknown as { __clicks: number[] }).__clicks.length > done,
      i,
      { timeout: 120_000 },
    );
  }
  return page.evaluate(() => (window as unknown as { __clicks: number[] }).__clicks);
}
