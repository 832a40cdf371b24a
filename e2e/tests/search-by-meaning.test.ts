import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { writeTinyEmbeddingModel } from "../../scripts/tiny-embedding-model.mjs";
import { editor, newPage, signedInEditorSuite } from "../editor/editorSession.js";

const modelDir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-tiny-model-"));
const modelFile = path.join(modelDir, "tiny.gguf");
writeTinyEmbeddingModel(modelFile);
afterAll(() => fs.rmSync(modelDir, { recursive: true, force: true }));

const switcher = (page: Page) => page.getByTestId("quick-switcher");

describe("search by meaning", () => {
  const suite = signedInEditorSuite({ PAGEWELL_EMBEDDING_MODEL: modelFile });
  const outside: string[] = [];
  let a: Page;
  beforeAll(() => {
    a = suite.page;
    a.on("request", (request) => {
      const url = new URL(request.url());
      if (url.origin !== new URL(suite.server.url).origin) outside.push(request.url());
    });
  });

  it("lists the page about cars for 'automobile' in the quick switcher", async () => {
    const id = await newPage(a);
    await a.getByTestId("page-title-input").fill("Vehicles");
    await editor(a).click();
    await a.keyboard.type("our car and other vehicles");
    await a.getByTestId(`sidebar-open-${id}`).getByText("Vehicles").waitFor();
    const row = switcher(a).getByTestId(`switcher-page-${id}`);
    // The page is embedded in the background: ask again until the server has its vectors.
    for (;;) {
      await a.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await a.keyboard.press("Control+k");
      await a.getByTestId("quick-switcher-input").fill("automobile");
      const found = await row
        .waitFor({ timeout: 3000 })
        .then(() => true)
        .catch(() => false);
      if (found) break;
      await a.keyboard.press("Escape");
      await switcher(a).waitFor({ state: "detached" });
    }
    await expect(row.textContent()).resolves.toContain("Vehicles");
    expect(outside).toEqual([]);
  });
});
