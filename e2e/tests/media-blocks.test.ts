import fs from "node:fs";
import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, newPage, twoDeviceEditorSuite } from "../editor/editorSession.js";
import { gradientPng, pdfFile, pngFile, webmFile } from "../media/mediaFixtures.js";

async function pick(page: Page, command: string, files: Parameters<Page["setInputFiles"]>[1]) {
  // The last block is the caret's paragraph after any block added before.
  await editor(page).locator("> *").last().click();
  const chooser = page.waitForEvent("filechooser");
  await page.keyboard.type(`/${command}`);
  await page.getByTestId(`slash-item-${command}`).click();
  await (await chooser).setFiles(files);
}

const stateOf = (page: Page, kind: string) =>
  page.getByTestId(`media-${kind}`).last().getAttribute("data-state");

describe("media blocks through the real server", () => {
  const suite = twoDeviceEditorSuite();
  let a: Page;
  let b: Page;
  beforeAll(() => {
    ({ a, b } = suite);
  });

  it("uploads a picked image that a second browser then shows", async () => {
    const pageId = await newPage(a);
    await pick(a, "image", pngFile("sunrise.png"));
    await expect.poll(() => stateOf(a, "image")).toBe("ready");
    await b.goto(`${suite.server.url}/p/${pageId}`);
    const picture = b.getByTestId("media-image").locator("img");
    await expect
      .poll(() => picture.evaluate((img: HTMLImageElement) => img.naturalWidth).catch(() => 0), {
        timeout: 20_000,
      })
      .toBe(480);
  });

  it("keeps a file picked while uploads fail across a reload, then uploads it", async () => {
    await newPage(a);
    await a.context().route("**/api/media/uploads", (route) => route.abort());
    await pick(a, "image", pngFile("offline.png", 60));
    await a.getByTestId("media-waiting").waitFor();
    await a.reload();
    await a.getByTestId("media-image").waitFor();
    await expect.poll(() => stateOf(a, "image")).toBe("waiting");
    await a.context().unroute("**/api/media/uploads");
    await expect.poll(() => stateOf(a, "image"), { timeout: 30_000 }).toBe("ready");
  });

  it("refuses a file of the wrong kind and fills a gallery with at most nine images", async () => {
    await newPage(a);
    await pick(a, "audio", pngFile("not-a-song.png"));
    await a.getByText("This file type can't be added here. Pick an audio file.").waitFor();
    await pick(
      a,
      "gallery",
      Array.from({ length: 10 }, (_, i) => pngFile(`g${i}.png`, i * 10)),
    );
    const tiles = a.getByTestId("media-gallery").locator(".pgw-gallery-tile");
    await expect.poll(() => tiles.count()).toBe(9);
  });

  it("gives a picked video a poster frame both browsers show, and a ready PDF a preview", async () => {
    const pageId = await newPage(a);
    await pick(a, "video", await webmFile(a, "clip.webm"));
    const video = a.getByTestId("media-video").last();
    await expect.poll(() => video.getAttribute("data-state")).toBe("ready");
    await expect.poll(() => video.locator("video").getAttribute("poster")).toMatch(/^blob:/);
    // The poster is an image of its own on the server, which the second browser fetches.
    await b.goto(`${suite.server.url}/p/${pageId}`);
    await expect
      .poll(() => b.getByTestId("media-video").locator("video").getAttribute("poster"), {
        timeout: 20_000,
      })
      .toBeTruthy();

    await pick(a, "file", pdfFile("Plan.pdf"));
    const file = a.getByTestId("media-file").last();
    await expect.poll(() => file.getAttribute("data-state")).toBe("ready");
    await file.getByRole("button", { name: "Preview" }).click();
    await file.locator('object[type="application/pdf"]').waitFor();
    await file.getByRole("button", { name: "Hide" }).click();
    expect(await file.locator("object").count()).toBe(0);
  });

  it("shows a running upload's percentage, slowed to be seen", async () => {
    await newPage(a);
    const cdp = await a.context().newCDPSession(a);
    await cdp.send("Network.enable");
    const throttle = (uploadThroughput: number) =>
      cdp.send("Network.emulateNetworkConditions", {
        offline: false,
        latency: 0,
        downloadThroughput: -1,
        uploadThroughput,
      });
    await throttle(512 * 1024);
    try {
      const bytes = Buffer.alloc(3 * 1024 * 1024);
      for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 2654435761) >>> 24;
      await pick(a, "file", {
        name: "data.bin",
        mimeType: "application/octet-stream",
        buffer: bytes,
      });
      const file = a.getByTestId("media-file").last();
      await file.getByText(/^Uploading… ([1-9]\d?)%$/).waitFor({ timeout: 20_000 });
      await file.getByRole("progressbar", { name: "Uploading" }).waitFor();
    } finally {
      await throttle(-1);
    }
    await expect
      .poll(() => a.getByTestId("media-file").last().getAttribute("data-state"), {
        timeout: 30_000,
      })
      .toBe("ready");
  });

  it("offline, shows a picture never fetched as available when online, then fetches it", async () => {
    const pageId = await newPage(a);
    await pick(a, "image", pngFile("later.png", 30));
    await expect.poll(() => stateOf(a, "image")).toBe("ready");
    // The second browser opens the page while no media address can be had, so it keeps no copy.
    await b.context().route("**/api/media/resolve", (route) => route.abort());
    await b.goto(`${suite.server.url}/p/${pageId}`);
    await b.getByTestId("media-image").waitFor();
    await newPage(b);
    await b.context().setOffline(true);
    await b.getByTestId(`sidebar-open-${pageId}`).click();
    await b.getByTestId("media-offline").getByText("Available when online").waitFor();
    await b.context().unroute("**/api/media/resolve");
    await b.context().setOffline(false);
    await expect.poll(() => stateOf(b, "image")).toBe("ready");
  });

  it("adds a pasted and a dropped picture, and a grip drag sizes one to part of the column", async () => {
    await newPage(a);
    // Hands a PNG to the editor as the clipboard or a drop would, at its last block.
    const hand = (kind: "paste" | "drop", name: string) =>
      a.evaluate(
        ({ kind, name, base64 }) => {
          const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
          const data = new DataTransfer();
          data.items.add(new File([bytes], name, { type: "image/png" }));
          const last = document.querySelector('[data-testid="page-editor"] > :last-child');
          const init = { bubbles: true, cancelable: true };
          if (kind === "paste") {
            last?.dispatchEvent(new ClipboardEvent("paste", { ...init, clipboardData: data }));
          } else {
            last?.dispatchEvent(new DragEvent("dragover", { ...init, dataTransfer: data }));
            last?.dispatchEvent(new DragEvent("drop", { ...init, dataTransfer: data }));
          }
        },
        {
          kind,
          name,
          base64: gradientPng(200, 100, [10, 200, 30], [200, 30, 10]).toString("base64"),
        },
      );
    await editor(a).locator("> *").last().click();
    await hand("paste", "pasted.png");
    await a.getByTestId("media-image").waitFor();
    await hand("drop", "dropped.png");
    const ready = a.locator('[data-testid="media-image"][data-state="ready"]');
    await expect.poll(() => ready.count()).toBe(2);

    const first = a.getByTestId("media-image").first();
    await first.hover();
    const grip = (await first.locator(".pgw-media-grip-end").boundingBox())!;
    const column = (await first.boundingBox())!.width;
    await a.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await a.mouse.down();
    await a.mouse.move(grip.x + grip.width / 2 + 50, grip.y + grip.height / 2, { steps: 5 });
    await a.mouse.up();
    // The drag counts double: 200 px and twice 50 px of the column.
    const percent = Math.round((300 / column) * 100);
    await expect
      .poll(() => first.locator(".pgw-media-frame").getAttribute("style"))
      .toBe(`width: ${percent}%;`);
  });

  it("makes a dropped PDF and a pasted document file blocks that download again", async () => {
    const pageId = await newPage(a);
    await editor(a).locator("> *").last().click();
    const pdf = pdfFile("Plan.pdf");
    const docx = {
      name: "Minutes.docx",
      mimeType: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
      buffer: Buffer.from("PK\u0003\u0004 not much of a document", "latin1"),
    };
    for (const [kind, file] of [
      ["drop", pdf],
      ["paste", docx],
    ] as const) {
      await a.evaluate(
        ({ kind, name, type, base64 }) => {
          const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
          const data = new DataTransfer();
          data.items.add(new File([bytes], name, { type }));
          const last = document.querySelector('[data-testid="page-editor"] > :last-child');
          const init = { bubbles: true, cancelable: true };
          if (kind === "paste") {
            last?.dispatchEvent(new ClipboardEvent("paste", { ...init, clipboardData: data }));
          } else {
            last?.dispatchEvent(new DragEvent("dragover", { ...init, dataTransfer: data }));
            last?.dispatchEvent(new DragEvent("drop", { ...init, dataTransfer: data }));
          }
        },
        { kind, name: file.name, type: file.mimeType, base64: file.buffer.toString("base64") },
      );
    }
    const ready = a.locator('[data-testid="media-file"][data-state="ready"]');
    await expect.poll(() => ready.count()).toBe(2);
    expect(await ready.locator(".pgw-media-name").allTextContents()).toEqual([
      "Plan.pdf",
      "Minutes.docx",
    ]);
    expect(await a.getByText("This file type can't be added here.").count()).toBe(0);

    // This device saves its own copy; another one fetches the upload from the server.
    const saved = a.waitForEvent("download");
    await ready.first().getByRole("button", { name: "Download" }).click();
    const download = await saved;
    expect(download.suggestedFilename()).toBe("Plan.pdf");
    expect(fs.readFileSync((await download.path())!)).toEqual(pdf.buffer);

    await b.goto(`${suite.server.url}/p/${pageId}`);
    const there = b.getByTestId("media-file").first();
    await expect.poll(() => there.getAttribute("data-state"), { timeout: 20_000 }).toBe("ready");
    await there.getByText(/ · PDF$/).waitFor();
    // Whether the second device kept a copy on sight is the cache's choice: it saves that copy,
    // or opens the server's download address.
    const bytes = Promise.race([
      b.waitForEvent("download").then(async (copy) => fs.readFileSync((await copy.path())!)),
      b
        .context()
        .waitForEvent("page")
        .then(async (tab) => {
          await expect.poll(() => tab.url()).toMatch(/^http/);
          const fetched = await b.context().request.get(tab.url());
          await tab.close();
          return Buffer.from(await fetched.body());
        }),
    ]);
    await there.getByRole("button", { name: "Download" }).click();
    expect(await bytes).toEqual(pdf.buffer);
  });
});
