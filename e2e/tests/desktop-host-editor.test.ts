import { spawn } from "node:child_process";
import fs from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { EDITOR_PASSWORD, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

/** The built host test program (tests/host/display/editor_in_host_test.cpp). */
const HOST_TEST = process.env.PAGEWELL_HOST_EDITOR_TEST ?? "";
const WITH_SECRET_SERVICE = fileURLToPath(
  new URL("../../tests/host/services/with_secret_service.sh", import.meta.url),
);
const RUN_DEADLINE_MS = 240_000;

interface ProgramRun {
  code: number | null;
  output: string;
}

/** Runs a command to its end, stdout and stderr together; killed with its children at the deadline. */
function runToEnd(command: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramRun> {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, detached: true, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
    child.stderr.on("data", (chunk: Buffer) => (output += chunk.toString()));
    const timer = setTimeout(() => {
      output += `\n[killed after ${RUN_DEADLINE_MS} ms]`;
      if (child.pid !== undefined) process.kill(-child.pid, "SIGKILL");
    }, RUN_DEADLINE_MS);
    child.once("error", reject);
    child.once("close", (code) => {
      clearTimeout(timer);
      resolve({ code, output });
    });
  });
}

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
      "draws the caret at a soft wrap, and a second host reads the page from the server",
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
      );
      expect(run.code, run.output).toBe(0);
      expect(run.output).toMatch(/\[ {2}PASSED {2}\] 4 tests\./);
    },
    RUN_DEADLINE_MS + 10_000,
  );
});
