import { zipSync, strToU8 } from "fflate";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, signedInEditorSuite } from "../editor/editorSession.js";
import { pngFile } from "../media/mediaFixtures.js";

const modal = (page: Page) => page.getByTestId("settings-modal");
const shots = process.env.PAGEWELL_IMPORT_SHOTS;
const ID = (digit: string) => digit.repeat(32);

async function openImport(page: Page): Promise<void> {
  await page.getByTestId("app-shell").waitFor();
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Control+Comma");
  await modal(page).locator('[data-section-entry="import"]').click();
  await modal(page).getByRole("button", { name: "Choose files to import" }).waitFor();
}

async function choose(page: Page, files: { name: string; mimeType: string; buffer: Buffer }[]) {
  await modal(page).getByTestId("import-file-input").setInputFiles(files);
}

const text = (name: string, body: string, mimeType = "text/markdown") => ({
  name,
  mimeType,
  buffer: Buffer.from(body),
});

function notionZip(): { name: string; mimeType: string; buffer: Buffer } {
  const image = pngFile("sky.png").buffer;
  const archive = zipSync({
    [`Trip ${ID("a")}.md`]: strToU8(
      `# Trip\n\nSee [Day 1](Trip/Day%201%20${ID("b")}.md).\n\n![Sky](Trip/sky.png)\n`,
    ),
    [`Trip/Day 1 ${ID("b")}.md`]: strToU8("# Day 1\n\nWalk."),
    [`Trip/Day 2 ${ID("c")}.md`]: strToU8("# Day 2\n\nSwim."),
    "Trip/sky.png": new Uint8Array(image),
  });
  return { name: "Export.zip", mimeType: "application/zip", buffer: Buffer.from(archive) };
}

describe("importing files in the settings window", () => {
  const suite = signedInEditorSuite({ PAGEWELL_TEST_FETCH_LOOPBACK: "on" });
  let a: Page;
  let site: Server;
  let siteUrl = "";
  beforeAll(async () => {
    a = suite.page;
    // A web site on this machine, which the test server may fetch from.
    const picture = pngFile("harbour.png").buffer;
    site = createServer((_request, response) => {
      response.writeHead(200, { "content-type": "image/png", "content-length": picture.length });
      response.end(picture);
    });
    await new Promise<void>((resolve) => site.listen(0, "127.0.0.1", resolve));
    siteUrl = `http://127.0.0.1:${(site.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((resolve) => site.close(() => resolve())));

  it("imports a Notion-style ZIP with its image and opens the new pages", async () => {
    await openImport(a);
    if (shots) await a.screenshot({ path: `${shots}/import-idle.png` });
    await choose(a, [notionZip()]);
    const result = modal(a).getByTestId("import-result");
    await result.getByText("Imported 4 pages.").waitFor();
    await result.getByText("1 image or file added.").waitFor({ timeout: 30_000 });
    if (shots) await a.screenshot({ path: `${shots}/import-done.png` });
    await result.getByRole("button", { name: "Open" }).click();
    await modal(a).waitFor({ state: "detached" });
    await a.getByTestId("page-editor-ready").waitFor();
    await expect
      .poll(() => a.getByTestId("page-title-input").first().inputValue())
      .toMatch(/^Notion import \d{4}-\d{2}-\d{2}$/);
    const trip = await editor(a).locator("a", { hasText: "Trip" }).getAttribute("href");
    expect(trip).toMatch(/^\/p\//);
    await a.goto(`${suite.server.url}${trip}`);
    await a.getByTestId("page-editor-ready").waitFor();
    await expect
      .poll(() => a.getByTestId("media-image").first().getAttribute("data-state"), {
        timeout: 30_000,
      })
      .toBe("ready");
    await expect
      .poll(() => editor(a).locator("a", { hasText: "Day 1" }).getAttribute("href"))
      .toMatch(/^\/p\//);
  });

  it("imports an HTML page and a CSV table, and refuses a text file", async () => {
    await openImport(a);
    await choose(a, [text("Notes.txt", "plain", "text/plain"), text("a.md", "# A")]);
    await modal(a)
      .getByTestId("import-error")
      .getByText("This file type is not supported. Pick a ZIP, Markdown or HTML file.")
      .waitFor();
    if (shots) await a.screenshot({ path: `${shots}/import-error.png` });
    await modal(a).getByRole("button", { name: "Try again" }).click();

    await choose(a, [
      text(
        "Recipe.html",
        "<html><head><title>Recipe</title></head><body><h1>Soup</h1><p>Boil <b>water</b>.</p><script>alert(1)</script></body></html>",
        "text/html",
      ),
    ]);
    const result = modal(a).getByTestId("import-result");
    await result.getByText("Imported 1 page.").waitFor();
    await result.getByRole("button", { name: "Import more" }).click();

    await choose(a, [text("Books.csv", "Title,Author\nDune,Herbert\n", "text/csv")]);
    await result.getByText("Imported 1 page.").waitFor();
    await result.getByRole("button", { name: "Open" }).click();
    await a.getByTestId("page-editor-ready").waitFor();
    await expect.poll(() => editor(a).textContent()).toContain("Herbert");
  });

  it("fetches an image link through the server and makes it an image", async () => {
    await openImport(a);
    await choose(a, [text("Harbour.md", `# Harbour\n\n![Boats](${siteUrl}/harbour.png)\n`)]);
    const result = modal(a).getByTestId("import-result");
    await result.getByText("Imported 1 page.").waitFor();
    await result.getByText("1 image or file added.").waitFor({ timeout: 30_000 });
    await result.getByRole("button", { name: "Open" }).click();
    await a.getByTestId("page-editor-ready").waitFor();
    await expect
      .poll(() => a.getByTestId("media-image").first().getAttribute("data-state"), {
        timeout: 30_000,
      })
      .toBe("ready");
  });

  it("restores a Pagewell export with two sections, a cover, an icon and an image", async () => {
    const plan = "0a000000-0000-4000-8000-000000000001";
    const step = "0a000000-0000-4000-8000-000000000002";
    const other = "0a000000-0000-4000-8000-000000000003";
    const entry = (id: string, title: string, path: string, extra: Record<string, unknown>) => ({
      id,
      title,
      icon: null,
      path,
      parentId: null,
      sectionId: "default",
      settings: {},
      cover: null,
      iconImage: null,
      ...extra,
    });
    const manifest = {
      format: "pagewell-export",
      version: 1,
      sections: [
        { id: "default", name: "Pages", icon: null, folder: "Pages" },
        { id: "work", name: "Work", icon: null, folder: "Work" },
      ],
      pages: [
        entry(plan, "Plan", "Pages/Plan.md", {
          icon: "📘",
          settings: { fullWidth: true },
          cover: { mediaId: "x", offset: 30, path: "media/cover.png" },
        }),
        entry(step, "Step one", "Pages/Plan/Step one.md", { parentId: plan }),
        entry(other, "Page One", "Work/Page One.md", { sectionId: "work" }),
      ],
    };
    const archive = zipSync({
      "manifest.json": strToU8(JSON.stringify(manifest)),
      "Pages/Plan.md": strToU8(
        "# Plan\n\nSee [the step](Plan/Step%20one.md) and [the other](../Work/Page%20One.md).\n\n![A photo](../media/photo.png)\n",
      ),
      "Pages/Plan/Step one.md": strToU8("# Step one\n\nStep text"),
      "Work/Page One.md": strToU8("# Page One\n\nOther text"),
      "media/photo.png": new Uint8Array(pngFile("photo.png", 30).buffer),
      "media/cover.png": new Uint8Array(pngFile("cover.png", 60).buffer),
    });
    await openImport(a);
    await choose(a, [
      { name: "Pagewell Export.zip", mimeType: "application/zip", buffer: Buffer.from(archive) },
    ]);
    const result = modal(a).getByTestId("import-result");
    await result.getByText("Imported 6 pages.").waitFor();
    await result.getByText("2 images and files added.").waitFor({ timeout: 30_000 });
    await result.getByRole("button", { name: "Open" }).click();
    await a.getByTestId("page-editor-ready").waitFor();
    await expect.poll(() => editor(a).textContent()).toBe("PagesWork");
    await editor(a).locator("a", { hasText: "Pages" }).waitFor();
    const section = await editor(a).locator("a", { hasText: "Pages" }).getAttribute("href");
    await a.goto(`${suite.server.url}${section}`);
    await a.getByTestId("page-editor-ready").waitFor();
    const planHref = await editor(a).locator("a", { hasText: "Plan" }).getAttribute("href");
    await a.goto(`${suite.server.url}${planHref}`);
    await a.getByTestId("page-editor-ready").waitFor();
    await expect.poll(() => a.getByTestId("page-icon").first().textContent()).toContain("📘");
    await a.getByTestId("page-cover-image").waitFor({ timeout: 30_000 });
    await expect
      .poll(() => a.getByTestId("media-image").first().getAttribute("data-state"), {
        timeout: 30_000,
      })
      .toBe("ready");
    const links = editor(a).locator("a[href^='/p/']");
    await expect.poll(() => links.count()).toBe(2);
  });
});
