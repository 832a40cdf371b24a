import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { EDITOR_PASSWORD, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { runToEnd, WITH_SECRET_SERVICE } from "../support/hostProgram.js";
import { startServer, type RunningServer } from "../support/server.js";

/** The built host test program (tests/host/display/media_in_host_test.cpp). */
const HOST_TEST = process.env.PAGEWELL_HOST_MEDIA_TEST ?? "";
const RUN_DEADLINE_MS = 240_000;

if (!HOST_TEST) {
  console.warn(
    "desktop-host-media: skipped; set PAGEWELL_HOST_MEDIA_TEST to the built host program " +
      "($BUILD_DIR/tests/host/pagewell_media_host_tests) to run media blocks in the desktop host.",
  );
}

describe.skipIf(!HOST_TEST)("media blocks in the desktop host under Xvfb", () => {
  let server: RunningServer;
  let email: string;
  let home: string;
  beforeAll(async () => {
    if (!fs.existsSync(HOST_TEST)) throw new Error(`no host test program at ${HOST_TEST}`);
    home = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-media-home-"));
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
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  it(
    "adds a picture through the host's chooser, saves its download without overwriting, " +
      "records a voice memo with the mock microphone and refuses the camera",
    async () => {
      // The user's folders name a download folder of their own, as xdg-user-dirs writes it.
      const config = path.join(home, "config");
      const downloads = path.join(home, "Fetched");
      fs.mkdirSync(config, { recursive: true });
      fs.writeFileSync(path.join(config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
      const run = await runToEnd(
        WITH_SECRET_SERVICE,
        ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", HOST_TEST],
        {
          ...process.env,
          XDG_CONFIG_HOME: config,
          PAGEWELL_TEST_DOWNLOAD_DIR: downloads,
          PAGEWELL_SERVER_URL: server.url,
          PAGEWELL_TEST_EMAIL: email,
          PAGEWELL_TEST_PASSWORD: EDITOR_PASSWORD,
        },
        RUN_DEADLINE_MS,
      );
      expect(run.code, run.output).toBe(0);
      expect(run.output).toMatch(/\[ {2}PASSED {2}\] 4 tests\./);
    },
    RUN_DEADLINE_MS + 10_000,
  );
});
