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

/** Opens the page afresh and gives [open to first paint, open to editor ready] in ms. */
export async function openToFirstPaint(page: Page, url: string): Promise<[number, number]> {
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
  return [at("editor-content") - at("page-open"), at("editor-ready") - at("page-open")];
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
