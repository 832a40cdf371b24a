import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { writeTinyEmbeddingModel } from "../../scripts/tiny-embedding-model.mjs";
import { editor, newPage, signedInEditorSuite } from "../editor/editorSession.js";
import { bundleOfflineModel, OFFLINE_MODEL_GLOBAL } from "../search/offlineModelInPage.js";

const modelDir = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-tiny-model-"));
const modelFile = path.join(modelDir, "tiny.gguf");
writeTinyEmbeddingModel(modelFile);
afterAll(() => fs.rmSync(modelDir, { recursive: true, force: true }));

const switcher = (page: Page) => page.getByTestId("quick-switcher");

/** The number of pages whose vectors the device keeps in its browser database. */
async function storedPageVectors(): Promise<number> {
  const name = (await indexedDB.databases()).find((db) => db.name?.endsWith("-vectors"))?.name;
  if (!name) return 0;
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    if (!db.objectStoreNames.contains("vectors")) return 0;
    const count = db.transaction("vectors").objectStore("vectors").count();
    return await new Promise<number>((resolve) => (count.onsuccess = () => resolve(count.result)));
  } finally {
    db.close();
  }
}

/** Opens the switcher on a query until the page's row shows: vectors arrive in the background. */
async function findBySwitcher(page: Page, query: string, id: string) {
  const row = switcher(page).getByTestId(`switcher-page-${id}`);
  for (;;) {
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press("Control+k");
    await page.getByTestId("quick-switcher-input").fill(query);
    const found = await row
      .waitFor({ timeout: 3000 })
      .then(() => true)
      .catch(() => false);
    if (found) return row;
    await page.keyboard.press("Escape");
    await switcher(page).waitFor({ state: "detached" });
  }
}

describe("search by meaning", () => {
  const suite = signedInEditorSuite({ PAGEWELL_EMBEDDING_MODEL: modelFile });
  const outside: string[] = [];
  let a: Page;
  let pageId = "";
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
    pageId = id;
    // The page is embedded in the background: ask again until the server has its vectors.
    const row = await findBySwitcher(a, "automobile", id);
    await expect(row.textContent()).resolves.toContain("Vehicles");
    await a.keyboard.press("Escape");
    expect(outside).toEqual([]);
  });

  it("keeps the model on the device, embeds as the server does, and finds the page offline", async () => {
    await a.addScriptTag({ content: await bundleOfflineModel(), type: "module" });
    await a.waitForFunction((name) => name in window, OFFLINE_MODEL_GLOBAL);
    const parity = await a.evaluate(async (name) => {
      type Module = {
        downloadOfflineModel(info: unknown): Promise<void>;
        modelInfoFromServer(record: unknown): { dims: number } | null;
        queryEmbedder: {
          status(): { state: string };
          embedQuery(text: string): Promise<Float32Array>;
        };
      };
      const model = (window as unknown as Record<string, Module>)[name]!;
      const info = model.modelInfoFromServer(await (await fetch("/api/embeddings/model")).json());
      await model.downloadOfflineModel(info);
      const feed = (await (await fetch("/api/embeddings/changes?since=0&limit=100")).json()) as {
        pages: { chunks: { vector: string }[] }[];
      };
      const stored = Int8Array.from(atob(feed.pages[0]!.chunks[0]!.vector), (c) => c.charCodeAt(0));
      const device = await model.queryEmbedder.embedQuery("our car and other vehicles");
      let dot = 0;
      let length = 0;
      stored.forEach((value, i) => {
        dot += value * device[i]!;
        length += value * value;
      });
      return {
        state: model.queryEmbedder.status().state,
        dims: info!.dims,
        length: device.length,
        cosine: dot / Math.sqrt(length),
      };
    }, OFFLINE_MODEL_GLOBAL);
    expect(parity).toMatchObject({ state: "ready", length: parity.dims });
    expect(parity.cosine).toBeGreaterThanOrEqual(0.99);

    // The app finds the kept model at start and searches its page vectors without the server.
    await a.reload();
    await a.getByTestId(`sidebar-open-${pageId}`).waitFor();
    await expect.poll(() => a.evaluate(storedPageVectors), { timeout: 30_000 }).toBeGreaterThan(0);
    await a.context().setOffline(true);
    try {
      const row = await findBySwitcher(a, "automobile", pageId);
      await expect(row.textContent()).resolves.toContain("our car and other vehicles");
    } finally {
      await a.context().setOffline(false);
    }
    expect(outside).toEqual([]);
  });
});
