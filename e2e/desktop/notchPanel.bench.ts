// Prints how long the notch window takes from an "open" motion record to a frame painted with the
// current note's editor, warm (the note already shown) and after a flip to a neighbour, in
// headless Chromium beside window "main", signed in to the real server. Asserts nothing. Runs
// once under the test runner's bench mode, whose own table can be ignored.
import { bench } from "vitest";
import type { Page } from "playwright-core";
import { signIn } from "../account/accountPages.js";
import { EDITOR_PASSWORD, signUpVerified } from "../editor/editorSession.js";
import { median, ms } from "../editor/paintTimes.js";
import { launchBrowser } from "../support/browser.js";
import { startServer } from "../support/server.js";
import { desktopPage, motion } from "./notchWindows.js";
import { emit } from "./desktopWindow.js";

const RUNS = 15;

/** Emits a record, then answers the ms until a frame paints with the current editor holding `text`. */
function openToPaint(page: Page, record: unknown, text: string): Promise<number> {
  return page.evaluate(
    ([payload, wanted]) =>
      new Promise<number>((resolve) => {
        const start = performance.now();
        (
          window as unknown as { __PAGEWELL_MOCK__: { emit(e: string, p: unknown): void } }
        ).__PAGEWELL_MOCK__.emit("notch://motion", payload);
        const check = () => {
          const editor = document.querySelector('[data-testid="notch-editor"]');
          if (editor?.textContent?.includes(wanted as string)) resolve(performance.now() - start);
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    [record, text] as const,
  );
}

/** Presses the next-note key and answers the ms until a frame paints the neighbour's editor. */
function flipToPaint(page: Page, text: string): Promise<number> {
  return page.evaluate(
    (wanted) =>
      new Promise<number>((resolve) => {
        const start = performance.now();
        window.dispatchEvent(
          new KeyboardEvent("keydown", { key: "]", code: "BracketRight", ctrlKey: true }),
        );
        const check = () => {
          const editor = document.querySelector('[data-testid="notch-editor"]');
          if (editor?.textContent?.includes(wanted)) resolve(performance.now() - start);
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    text,
  );
}

async function measure(): Promise<void> {
  const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  try {
    const setup = await browser.context.newPage();
    const email = await signUpVerified(setup, server.url, server.dataDir);
    await setup.close();
    await browser.context.clearCookies();
    const main = await desktopPage(browser, server.url, "main");
    await signIn(main, server.url, email, EDITOR_PASSWORD);
    await main.getByTestId("sidebar").waitFor();
    const notch = await desktopPage(browser, server.url, "notch");
    await notch.goto(`${server.url}/notch`);
    let seq = 1;
    await emit(notch, "notch://motion", motion(seq++, "open"));
    const editor = notch.getByTestId("notch-editor").getByTestId("page-editor");
    await editor.waitFor();
    await editor.click();
    await notch.keyboard.type("first note");
    // A second note to flip to.
    await notch.getByRole("button", { name: "New note" }).click();
    await notch.getByTestId("notch-title").fill("Second");
    await notch.getByTestId("notch-title").press("Enter");
    await notch.keyboard.type("second note");
    await notch.keyboard.press("Control+[");
    await notch.getByTestId("notch-editor").getByText("first note").waitFor();

    const warm: number[] = [];
    const flipped: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      await emit(notch, "notch://motion", motion(seq++, "close"));
      warm.push(await openToPaint(notch, motion(seq++, "open"), "first note"));
      flipped.push(await flipToPaint(notch, "second note"));
      await notch.keyboard.press("Control+[");
      await notch.getByTestId("notch-editor").getByText("first note").waitFor();
    }
    console.log(
      `notch panel: "open" to the current editor painted, warm: median ${ms(median(warm))}; ` +
        `a flip to a loaded neighbour painted: median ${ms(median(flipped))} (${RUNS} runs each)`,
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

bench(
  "notch panel open and flip to paint",
  () => measure().catch((error: unknown) => console.log("notch bench failed:", error)),
  {
    iterations: 1,
    warmupIterations: 0,
    time: 0,
  },
);
