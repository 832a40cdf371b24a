import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { writeTinyEmbeddingModel } from "../../scripts/tiny-embedding-model.mjs";
import { runToEnd } from "../support/hostProgram.js";
import { startServer, type RunningServer } from "../support/server.js";

/** The built host test program that runs the real web client (tests/host/display/real_client_smoke_test.cpp). */
const HOST_TEST = process.env.PAGEWELL_HOST_CLIENT_TEST ?? "";
const RUN_DEADLINE_MS = 240_000;

if (!HOST_TEST) {
  console.warn(
    "desktop-host-meaning: skipped; set PAGEWELL_HOST_CLIENT_TEST to the built host program " +
      "($BUILD_DIR/tests/host/pagewell_client_smoke_tests) to run the device model in the desktop host.",
  );
}

describe.skipIf(!HOST_TEST)("the device embedding model in the desktop host under Xvfb", () => {
  const modelDir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-tiny-model-"));
  let server: RunningServer;
  let modelUrl: string;
  beforeAll(async () => {
    if (!fs.existsSync(HOST_TEST)) throw new Error(`no host test program at ${HOST_TEST}`);
    const modelFile = path.join(modelDir, "tiny.gguf");
    writeTinyEmbeddingModel(modelFile);
    server = await startServer({ PAGEWELL_EMBEDDING_MODEL: modelFile });
    // The record lists the model once the server has read and loaded it.
    for (;;) {
      const response = await fetch(`${server.url}/api/embeddings/model`);
      const record = (await response.json()) as { enabled?: boolean; urls?: string[] };
      if (record.enabled && record.urls?.[0]) {
        modelUrl = record.urls[0];
        break;
      }
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  });
  afterAll(async () => {
    await server?.stop();
    fs.rmSync(modelDir, { recursive: true, force: true });
  });

  it(
    "loads the runner's compatibility build from the app scheme and embeds a query",
    async () => {
      const run = await runToEnd(
        "xvfb-run",
        [
          "-a",
          "-s",
          "-screen 0 1280x800x24",
          HOST_TEST,
          "--gtest_filter=RealClient.embeds_a_query_with_the_device_model_runner",
        ],
        { ...process.env, PAGEWELL_TINY_MODEL_URL: modelUrl },
        RUN_DEADLINE_MS,
      );
      expect(run.code, run.output).toBe(0);
      expect(run.output).toMatch(/\[ {2}PASSED {2}\] 1 test\./);
    },
    RUN_DEADLINE_MS + 10_000,
  );
});
