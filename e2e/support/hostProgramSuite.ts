import fs from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { EDITOR_PASSWORD, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "./browser.js";
import { runToEnd, WITH_SECRET_SERVICE, WITH_WINDOW_MANAGER } from "./hostProgram.js";
import { startServer, type RunningServer } from "./server.js";

/** A built googletest program that drives the desktop host under Xvfb against a real server. */
export interface HostProgramSuite {
  /** The suite's title, and the one test's name. */
  title: string;
  test: string;
  /** The environment variable holding the program's path; the suite is skipped without it. */
  envVar: string;
  /** The program's file name under the build's tests/host, for the skip message. */
  program: string;
  /** Whether the program needs a window manager (moves, focus between windows). */
  windowManager: boolean;
  /** How many googletest cases must pass. */
  cases: number;
}

// Generous: a busy machine types and syncs slowly, and a run that passes ends on its own.
const RUN_DEADLINE_MS = 480_000;

/**
 * Runs the program once, with a fresh server and a verified account it signs in with
 * (PAGEWELL_SERVER_URL, PAGEWELL_TEST_EMAIL, PAGEWELL_TEST_PASSWORD), in a throwaway keychain.
 */
export function describeHostProgram(suite: HostProgramSuite): void {
  const programPath = process.env[suite.envVar] ?? "";
  if (!programPath) {
    console.warn(
      `${suite.program}: skipped; set ${suite.envVar} to the built host program ` +
        `($BUILD_DIR/tests/host/${suite.program}) to run it.`,
    );
  }

  describe.skipIf(!programPath)(suite.title, () => {
    let server: RunningServer;
    let email: string;
    beforeAll(async () => {
      if (!fs.existsSync(programPath)) throw new Error(`no host test program at ${programPath}`);
      const browser = await launchBrowser();
      try {
        server = await startServer();
        email = await signUpVerified(await browser.context.newPage(), server.url, server.dataDir);
      } finally {
        await browser.close();
      }
    });
    afterAll(async () => {
      await server?.stop();
    });

    it(
      suite.test,
      async () => {
        const display = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"];
        const command = suite.windowManager
          ? [...display, WITH_WINDOW_MANAGER, programPath]
          : [...display, programPath];
        const run = await runToEnd(
          WITH_SECRET_SERVICE,
          command,
          {
            ...process.env,
            PAGEWELL_SERVER_URL: server.url,
            PAGEWELL_TEST_EMAIL: email,
            PAGEWELL_TEST_PASSWORD: EDITOR_PASSWORD,
          },
          RUN_DEADLINE_MS,
        );
        expect(run.code, run.output).toBe(0);
        expect(run.output).toContain(
          `[  PASSED  ] ${suite.cases} ${suite.cases === 1 ? "test" : "tests"}.`,
        );
      },
      RUN_DEADLINE_MS + 10_000,
    );
  });
}
