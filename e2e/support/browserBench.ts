import { bench } from "vitest";
import { launchBrowser, type TestBrowser } from "./browser.js";
import { startServer, type RunningServer } from "./server.js";

/**
 * A browser benchmark that prints its own figures: runs `measure` once with a fresh server and
 * headless Chromium, and closes both however it ends. The runner's own table can be ignored.
 */
export function browserFigures(
  name: string,
  measure: (server: RunningServer, browser: TestBrowser) => Promise<void>,
): void {
  bench(
    name,
    async () => {
      const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
      try {
        await measure(server, browser);
      } finally {
        await browser.close();
        await server.stop();
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
}
