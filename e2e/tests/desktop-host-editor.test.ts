import fs from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { EDITOR_PASSWORD, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { runToEnd, WITH_SECRET_SERVICE } from "../support/hostProgram.js";
import { startServer, type RunningServer } from "../support/server.js";

/** The built host test program (tests/host/display/editor_in_host_test.cpp). */
const HOST_TEST = process.env.PAGEWELL_HOST_EDITOR_TEST ?? "";
const RUN_DEADLINE_MS = 240_000;

if (!HOST_TEST) {
  console.warn(
    "desktop-host-editor: skipped; set PAGEWELL_HOST_EDITOR_TEST to the built host program " +
      "($BUILD_DIR/tests/host/pagewell_editor_host_tests) to run the editor in the desktop host.",
  );
}

describe.skipIf(!HOST_TEST)("the page editor in the desktop host under Xvfb", () => {
  let server: RunningServer;
  let email: string;
  beforeAll(async () => {
    if (!fs.existsSync(HOST_TEST)) throw new Error(`no host test program at ${HOST_TEST}`);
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
    "signs in on its own screen with the token in the keychain, types a page with key presses, " +
      "draws the caret at a soft wrap, a second host reads the page from the server, the system " +
      "menu shows only in text fields, and the editor's menu copies and pastes",
    async () => {
      const run = await runToEnd(
        WITH_SECRET_SERVICE,
        ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", HOST_TEST],
        {
          ...process.env,
          PAGEWELL_SERVER_URL: server.url,
          PAGEWELL_TEST_EMAIL: email,
          PAGEWELL_TEST_PASSWORD: EDITOR_PASSWORD,
        },
        RUN_DEADLINE_MS,
      );
      expect(run.code, run.output).toBe(0);
      expect(run.output).toMatch(/\[ {2}PASSED {2}\] 6 tests\./);
    },
    RUN_DEADLINE_MS + 10_000,
  );
});
